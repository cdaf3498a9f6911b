/*
 * Edits the screen saver's options in the project record, ctx_.doc.Config, and shows a loaded
 * project's options in the controls. The constructor builds the sheets and the option column,
 * connects the handlers and then fills the controls through showProject, which loadFromProject
 * runs again. After that, user changes travel from a control's handler into the record and call
 * setModified. The flag filling_ tells the text handlers that a change comes from showProject and
 * not from the user. The three picture options share their code through PictureOption, which ties
 * a box, a preview, a record field and a fallback picture together.
 */
#include "designer/SettingsPage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringDecoder>
#include <QTabWidget>
#include <QTextStream>
#include <QToolButton>
#include <QVBoxLayout>

#include "designer/DefaultPictures.h"
#include "designer/MediaEditing.h"
#include "designer/Named.h"
#include "designer/PreviewBoxFrm.h"
#include "engine/qt/TrPicWidget.h"
#include "gfx/File.h"
#include "media/PictureLoader.h"
#include "project/IniFile.h"
#include "template/qt/ConfigDialog.h"

namespace qv::designer {

namespace {

// Label and pattern alternate between the bars, so this string offers two entries that both match
// *.txt.
constexpr const char* kReadmeFilter = "All (*.txt)|*.txt|TXT Files (*.txt)|*.txt|";

// The picture is stretched to the fixed size without keeping its proportions, so one of another
// shape looks distorted here.
QLabel* pictureBox(int w, int h, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setFixedSize(w, h);
    l->setScaledContents(true);
    return l;
}

// Stored multi-line texts end their lines with CR LF.
std::string crlfText(const QString& text) {
    // Expects bare LF line ends, as toPlainText gives them: "a\nb" becomes "a\r\nb", but text that
    // already had CR LF would end up with CR CR LF. The copy is needed because replace works in
    // place.
    return QString(text).replace(QStringLiteral("\n"), QStringLiteral("\r\n")).toStdString();
}

// copy() makes a deep copy, so the image stays valid after the bitmap is gone. The constructor
// depends on this, since its default pictures are a local variable.
QImage toImage(const gfx::Bitmap& b) { return engine::qt::wrapBitmap(b).copy(); }

// A stored text as its box shows it. This program stores UTF-8; a project
// written where texts were single-byte (Windows-1252) holds bytes that are
// no UTF-8, and shows them as that code page has them, not as replacement
// marks. The record keeps the bytes until the user edits the text.
QString shownText(const std::string& bytes) {
    // Stateless makes a sequence cut off at the end of the text count as an error, where a
    // stateful decoder would wait for more bytes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder's call returns a lazy result and the conversion to QString does the decoding.
    // Keep the QString type here, because hasError below is meaningful only once the decoding has
    // run.
    QString text = utf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (!utf8.hasError()) return text;
    // 0x80 to 0x9F of Windows-1252; the rest of the code page is Latin-1.
    static constexpr char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                           0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    // One bad byte switches the whole text to the code page, so the partly decoded result is
    // dropped.
    text.clear();
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (const char c : bytes) {
        // A plain char may be signed, and a byte such as 0xE9 would then be negative and miss the
        // range test below.
        const auto b = static_cast<unsigned char>(c);
        // Byte 0x80 takes kHigh[0], the euro sign U+20AC; byte 0xE9 lies outside the table and
        // becomes U+00E9, the same number.
        text += QChar(b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : char16_t{b});
    }
    return text;
}

}  // namespace

// The order matters: the fallback pictures and all the controls must exist before showProject uses
// them, and connectTexts and connectButtons dereference controls that the build methods create.
TSettingsPage::TSettingsPage(DesignerContext& ctx, QWidget* parent)
    : TWizardPage(ctx, QStringLiteral("pgeSettings"), parent) {
    const DefaultPictures defaults = loadDefaultPictures(ctx.paths.resDir);
    // The positions are fixed: 0 banner, 1 desktop preview, 2 splash. pictureOptions and the
    // header's accessors rely on them.
    bak_ = {toImage(defaults.banner), toImage(defaults.preview), toImage(defaults.splash)};

    auto* root = new QHBoxLayout(this);
    tabSettings = named(new QTabWidget(this), "tabSettings");
    root->addWidget(tabSettings, 1);
    pgeSettingsGeneral = buildGeneralSheet();
    pgeSettingsBanner = buildBannerSheet();
    pgeSettingsPreview = buildPictureSheet({"pgeSettingsPreview",
                                            "Select a static desktop preview picture:", "imgDesktopPreviewFile",
                                            "edtDesktopPreviewFile", "btnSelectDesktopPreviewFile"},
                                           imgDesktopPreviewFile, edtDesktopPreviewFile, btnSelectDesktopPreviewFile);
    pgeSettingsSplash = buildPictureSheet({"pgeSettingsSplash", "Select a splash screen picture:", "imgSplashFile",
                                           "edtSplashFile", "btnSelectSplashFile"},
                                          imgSplashFile, edtSplashFile, btnSelectSplashFile);
    tabSettings->addTab(pgeSettingsGeneral, QStringLiteral("General Option"));
    tabSettings->addTab(pgeSettingsBanner, QStringLiteral("Internet Banner"));
    tabSettings->addTab(pgeSettingsPreview, QStringLiteral("Desktop Preview"));
    tabSettings->addTab(pgeSettingsSplash, QStringLiteral("Splash Screen"));
    root->addLayout(buildOptionColumn());

    connectTexts();
    connectButtons();
    showProject();
}

// The widgets are created without a parent. The layout hands them to the sheet, and addTab in the
// constructor hands the sheet to the tab widget, which then owns it.
QWidget* TSettingsPage::buildGeneralSheet() {
    auto* sheet = named(new QWidget, "pgeSettingsGeneral");
    auto* l = new QGridLayout(sheet);
    l->addWidget(new QLabel(QStringLiteral("Your Website URL:")), 0, 0);
    edtYourURL = named(new QLineEdit, "edtYourURL");
    btnTestURL = named(new QPushButton(QStringLiteral("&Test")), "btnTestURL");
    l->addWidget(edtYourURL, 1, 0);
    l->addWidget(btnTestURL, 1, 1);
    l->addWidget(new QLabel(QStringLiteral("Readme File:")), 2, 0);
    btnImportReadmeFile = named(new QPushButton(QStringLiteral("&Import...")), "btnImportReadmeFile");
    l->addWidget(btnImportReadmeFile, 2, 1);
    memReadmeFile = named(new QPlainTextEdit, "memReadmeFile");
    memReadmeFile->setLineWrapMode(QPlainTextEdit::NoWrap);
    memReadmeFile->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memReadmeFile->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    l->addWidget(memReadmeFile, 3, 0, 1, 2);
    return sheet;
}

QWidget* TSettingsPage::buildBannerSheet() {
    auto* sheet = named(new QWidget, "pgeSettingsBanner");
    auto* l = new QGridLayout(sheet);
    l->addWidget(new QLabel(QStringLiteral("Banner picture, the best size of the picture is 400*50 pixels.")), 0, 0,
                 1, 2);
    edtBannerFile = named(new QLineEdit, "edtBannerFile");
    btnSelectBannerFile = named(new QPushButton(QStringLiteral("&Select")), "btnSelectBannerFile");
    l->addWidget(edtBannerFile, 1, 0);
    l->addWidget(btnSelectBannerFile, 1, 1);
    imgBannerFile = named(pictureBox(400, 50, sheet), "imgBannerFile");
    l->addWidget(imgBannerFile, 2, 0, 1, 2, Qt::AlignLeft);
    l->addWidget(new QLabel(QStringLiteral("Banner Tips Text:")), 3, 0);
    edtBannerTips = named(new QLineEdit, "edtBannerTips");
    l->addWidget(edtBannerTips, 4, 0, 1, 2);
    l->addWidget(new QLabel(QStringLiteral("The banner link to website URL:")), 5, 0);
    edtBannerURL = named(new QLineEdit, "edtBannerURL");
    btnTestBannerURL = named(new QPushButton(QStringLiteral("&Test")), "btnTestBannerURL");
    l->addWidget(edtBannerURL, 6, 0);
    l->addWidget(btnTestBannerURL, 6, 1);
    l->setRowStretch(7, 1);
    return sheet;
}

// Shared by the desktop preview and splash sheets. The three pointer references are outputs: the
// caller passes its own members, which are null until this has run.
QWidget* TSettingsPage::buildPictureSheet(const PictureSheetNames& names, QLabel*& img, QLineEdit*& box,
                                          QPushButton*& select) {
    // A picture in a monitor, a box and Select.
    auto* sheet = named(new QWidget, names.sheet);
    auto* l = new QGridLayout(sheet);
    auto* monitor = new QFrame;
    // The frame leaves 12 pixels on each side of the 185 x 133 picture, making it 209 x 157. The
    // move to (12, 12) below must follow if the margin changes, as no layout places the picture.
    monitor->setFixedSize(185 + 24, 133 + 24);
    monitor->setStyleSheet(QStringLiteral("QFrame { background: #3a3a3a; border-radius: 6px; }"));
    img = named(pictureBox(185, 133, monitor), names.picture);
    img->move(12, 12);
    l->addWidget(monitor, 0, 0, 1, 2, Qt::AlignHCenter);
    l->addWidget(new QLabel(QString::fromLatin1(names.label)), 1, 0, 1, 2);
    box = named(new QLineEdit, names.box);
    select = named(new QPushButton(QStringLiteral("&Select")), names.select);
    l->addWidget(box, 2, 0);
    l->addWidget(select, 2, 1);
    l->setRowStretch(3, 1);
    return sheet;
}

QGridLayout* TSettingsPage::buildOptionColumn() {
    // The right-hand column: a use switch and a tab button per option.
    auto* column = new QGridLayout;
    auto* group = new QButtonGroup(this);
    // Exclusive means that checking one button releases the former one, so the column works like a
    // row of tabs.
    group->setExclusive(true);
    struct Row {
        QCheckBox*& check;
        const char* checkName;
        QToolButton*& button;
        const char* buttonName;
        const char* caption;
        bool project::TSSConfig::*field;
    };
    // Each row refers to the member pointers themselves, so the loop below both creates the
    // widgets and stores them in the page. A new option needs a row here and a pair in
    // settingsButtonClick.
    const Row rows[] = {
        {chkSettingsGeneral, "chkSettingsGeneral", btnSettingsGeneral, "btnSettingsGeneral", "General Option",
         &project::TSSConfig::IsUseGeneral},
        {chkSettingsBanner, "chkSettingsBanner", btnSettingsBanner, "btnSettingsBanner", "Internet Banner",
         &project::TSSConfig::IsUseBanner},
        {chkSettingsPreview, "chkSettingsPreview", btnSettingsPreview, "btnSettingsPreview", "Desktop Preview",
         &project::TSSConfig::IsUsePreview},
        {chkSettingsSplash, "chkSettingsSplash", btnSettingsSplash, "btnSettingsSplash", "Splash Screen",
         &project::TSSConfig::IsUseSplash},
    };
    int r = 0;
    for (const Row& row : rows) {
        QCheckBox* check = row.check = named(new QCheckBox, row.checkName);
        QToolButton* button = row.button = named(new QToolButton, row.buttonName);
        button->setText(QString::fromLatin1(row.caption));
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setMinimumWidth(140);
        group->addButton(button);
        column->addWidget(check, r, 0);
        column->addWidget(button, r, 1);
        ++r;
        // Uses clicked and not toggled: setChecked in showProject emits no clicked, so loading a
        // project does not mark it modified. The field pointer is copied into the lambda because
        // the rows are gone when it runs.
        connect(check, &QCheckBox::clicked, this, [this, check, field = row.field] {
            ctx_.doc.Config.*field = check->isChecked();
            setModified();
        });
        connect(button, &QToolButton::clicked, this, [this, button] { settingsButtonClick(button); });
    }
    TransparentButton1 = named(new QPushButton(QStringLiteral("Preview Settings Dialog Box")), "TransparentButton1");
    column->addWidget(TransparentButton1, r, 0, 1, 2);
    // After the loop r is 4, so the preview button sits in row 4 and the empty row 5 takes the
    // spare height.
    column->setRowStretch(r + 1, 1);
    return column;
}

// QLineEdit emits textChanged for setText as well as for typing, but textEdited only for the
// user's edits; that is why each box gets two connections.
void TSettingsPage::connectTexts() {
    // Texts: every change goes to the record, a user's edit sets Modified.
    // While a project is shown the record already holds the text: writing
    // back what the box decoded would turn stored bytes that are no UTF-8
    // into replacement marks.
    auto bindText = [this](QLineEdit* edit, std::string project::TSSConfig::*field) {
        connect(edit, &QLineEdit::textChanged, this, [this, field](const QString& t) {
            if (!filling_) ctx_.doc.Config.*field = t.toStdString();
        });
        connect(edit, &QLineEdit::textEdited, this, [this] { setModified(); });
    };
    bindText(edtYourURL, &project::TSSConfig::YourURL);
    bindText(edtBannerTips, &project::TSSConfig::BannerTips);
    bindText(edtBannerURL, &project::TSSConfig::BannerURL);
    // QPlainTextEdit has no signal for user edits alone, so filling_ decides about Modified. The
    // record is written even while filling, and showProject puts the stored text back afterwards.
    connect(memReadmeFile, &QPlainTextEdit::textChanged, this, [this] {
        ctx_.doc.Config.SettingsReadmeFile = crlfText(memReadmeFile->toPlainText());
        if (!filling_) setModified();
    });
    // These boxes only display a path. They are not bound to the record, so code that sets or
    // clears one must write the field itself. The event filter picks up the keys that clear them.
    for (QLineEdit* box : {edtBannerFile, edtDesktopPreviewFile, edtSplashFile}) {
        box->setReadOnly(true);
        box->installEventFilter(this);
    }
}

void TSettingsPage::connectButtons() {
    // Opens the address as it stands in the box at the moment of the click.
    connect(btnTestURL, &QPushButton::clicked, this,
            [this] { tmpl::qt::TConfigFrmLayout::openAddress(edtYourURL->text().toStdString()); });
    connect(btnTestBannerURL, &QPushButton::clicked, this,
            [this] { tmpl::qt::TConfigFrmLayout::openAddress(edtBannerURL->text().toStdString()); });
    connect(btnImportReadmeFile, &QPushButton::clicked, this, [this] { btnImportReadmeFileClick(); });
    connect(btnSelectBannerFile, &QPushButton::clicked, this, [this] { btnSelectBannerFileClick(); });
    connect(btnSelectDesktopPreviewFile, &QPushButton::clicked, this, [this] { btnSelectDesktopPreviewFileClick(); });
    connect(btnSelectSplashFile, &QPushButton::clicked, this, [this] { btnSelectSplashFileClick(); });
    connect(TransparentButton1, &QPushButton::clicked, this, [this] { TransparentButton1Click(); });
}

// The order is banner, desktop preview, splash, and the select handlers index the array by
// position. The control pointers are copied on each call, so call this only after the sheets are
// built.
std::array<TSettingsPage::PictureOption, 3> TSettingsPage::pictureOptions() const {
    return {PictureOption{edtBannerFile, imgBannerFile, &project::TSSConfig::BannerFile, 0},
            PictureOption{edtDesktopPreviewFile, imgDesktopPreviewFile, &project::TSSConfig::DesktopPreviewFile, 1},
            PictureOption{edtSplashFile, imgSplashFile, &project::TSSConfig::SplashFile, 2}};
}

// Shows the sheet that belongs to the button and hides the tabs of the other three. Hidden tabs
// stay in the tab widget, so indexOf still finds them on the next click.
void TSettingsPage::settingsButtonClick(QToolButton* button) {
    const std::pair<QToolButton*, QWidget*> pairs[] = {{btnSettingsGeneral, pgeSettingsGeneral},
                                                       {btnSettingsBanner, pgeSettingsBanner},
                                                       {btnSettingsPreview, pgeSettingsPreview},
                                                       {btnSettingsSplash, pgeSettingsSplash}};
    for (auto [b, sheet] : pairs) {
        const bool down = b == button;
        b->setChecked(down);
        const int index = tabSettings->indexOf(sheet);
        tabSettings->setTabVisible(index, down);
        if (down) tabSettings->setCurrentIndex(index);
    }
}

void TSettingsPage::showPicture(const PictureOption& o, const QImage& picture) {
    o.preview->setPixmap(QPixmap::fromImage(picture));
}

// Changes only the preview: a path whose picture cannot be loaded stays in the record and in its
// box, and no message appears.
void TSettingsPage::showPictureFile(const PictureOption& o) {
    const std::string& file = ctx_.doc.Config.*o.field;
    if (!file.empty()) {
        if (auto pic = media::loadPicture(file)) {
            showPicture(o, toImage(*pic));
            return;
        }
    }
    showPicture(o, bak_[static_cast<std::size_t>(o.bak)]);
}

void TSettingsPage::loadFromProject() { showProject(); }

// Writes the record into the controls without marking the project modified. filling_ must stay set
// until the last text is in place, or the handlers would take these changes for the user's.
void TSettingsPage::showProject() {
    filling_ = true;
    const project::TSSConfig c = ctx_.doc.Config;  // the controls' handlers write back
    chkSettingsGeneral->setChecked(c.IsUseGeneral);
    chkSettingsBanner->setChecked(c.IsUseBanner);
    chkSettingsPreview->setChecked(c.IsUsePreview);
    chkSettingsSplash->setChecked(c.IsUseSplash);
    edtYourURL->setText(shownText(c.YourURL));
    // The box works with LF line ends, so the stored CR LF pairs are folded for display only.
    memReadmeFile->setPlainText(
        shownText(c.SettingsReadmeFile).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    edtBannerTips->setText(shownText(c.BannerTips));
    edtBannerURL->setText(shownText(c.BannerURL));
    for (const auto& o : pictureOptions()) {
        o.box->setText(shownText(c.*o.field));
        showPictureFile(o);
    }
    // Must come after setPlainText, whose handler has just replaced the field with re-encoded
    // text. A stored single byte 0xE9, for instance, would otherwise remain as the two bytes of
    // its UTF-8 form.
    ctx_.doc.Config.SettingsReadmeFile = c.SettingsReadmeFile;  // kept as stored, CR LF and all
    settingsButtonClick(btnSettingsGeneral);
    filling_ = false;
}

// An empty result means a cancelled dialog or no prompt at all, and callers then leave everything
// as it was. A non-empty result implies that ctx_.prompt is set, so callers may use it without
// another test.
std::string TSettingsPage::choosePicture() {
    if (!ctx_.prompt) return {};
    FileDialogRequest rq;
    rq.mode = FileDialogRequest::Mode::Open;
    rq.filter = media_editing::pictureFilter();
    rq.mustExist = true;
    auto chosen = ctx_.prompt->chooseFile(rq);
    return chosen ? *chosen : std::string();
}

void TSettingsPage::btnImportReadmeFileClick() {
    if (!ctx_.prompt) return;
    FileDialogRequest rq;
    rq.mode = FileDialogRequest::Mode::Open;
    rq.filter = kReadmeFilter;
    rq.mustExist = true;
    auto chosen = ctx_.prompt->chooseFile(rq);
    if (!chosen) return;
    // Read as every outside file is: a FIFO or a huge file is refused.
    auto bytes = readRegularFileText(*chosen, project::kMaxIniFileBytes);
    if (!bytes) {
        ctx_.prompt->message(MessageKind::Error, "Cannot open file \"" + *chosen + "\". " + bytes.error());
        return;
    }
    // An imported file is taken to be in the system's local 8-bit encoding, unlike the stored
    // texts that shownText decodes.
    QString text = QString::fromLocal8Bit(bytes->data(), static_cast<qsizetype>(bytes->size()));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // Takes off one line end only: "a\nb\n" becomes "a\nb", while a deliberate blank line before
    // it is kept.
    if (text.endsWith(QLatin1Char('\n'))) text.chop(1);  // the memo's lines, not an extra empty one
    memReadmeFile->setPlainText(text);
    ctx_.doc.Config.SettingsReadmeFile = crlfText(memReadmeFile->toPlainText());
    setModified();
}

// The picture is loaded before anything is changed, so a file that fails leaves the preview, the
// box and the record untouched. Unlike the other two options, the banner reports the error and has
// no default file to fall back on.
void TSettingsPage::btnSelectBannerFileClick() {
    const std::string file = choosePicture();
    if (file.empty()) return;
    auto pic = media::loadPicture(file);
    if (!pic) {
        // The former banner stays.
        ctx_.prompt->message(MessageKind::Error, pic.error());
        return;
    }
    const auto o = pictureOptions()[0];
    showPicture(o, toImage(*pic));
    o.box->setText(QString::fromStdString(file));
    // The box has no text handler, so the record is set here along with it.
    ctx_.doc.Config.BannerFile = file;
    setModified();
}

// Cancelling changes nothing. Otherwise the preview, the box and the record are all updated,
// whether or not the chosen file could be loaded.
void TSettingsPage::selectPictureWithDefault(const PictureOption& o, const char* defaultFile) {
    std::string file = choosePicture();
    if (file.empty()) return;
    auto pic = media::loadPicture(file);
    if (pic) {
        showPicture(o, toImage(*pic));
    } else {
        // From here on file names the default picture, so the box and the record receive that path
        // and not the user's choice.
        file = (ctx_.paths.resDir / "default" / defaultFile).string();
        auto dft = media::loadPicture(file);
        // The built-in fallback image stands in for the preview when the default file cannot be
        // loaded either.
        showPicture(o, dft ? toImage(*dft) : bak_[static_cast<std::size_t>(o.bak)]);
    }
    o.box->setText(QString::fromStdString(file));
    ctx_.doc.Config.*o.field = file;
    setModified();
}

void TSettingsPage::btnSelectDesktopPreviewFileClick() {
    selectPictureWithDefault(pictureOptions()[1], "dftPreview.jpg");
}
void TSettingsPage::btnSelectSplashFileClick() { selectPictureWithDefault(pictureOptions()[2], "dftSplash.jpg"); }

// Returns the option to its state without a file: an empty path in box and record, and the
// fallback image in the preview.
void TSettingsPage::clearPicture(const PictureOption& o) {
    o.box->clear();
    ctx_.doc.Config.*o.field = std::string();
    showPicture(o, bak_[static_cast<std::size_t>(o.bak)]);
    setModified();
}

// Backspace, Delete or Space in one of the three read-only picture boxes clears that option.
// Returning true consumes the key so that the box does not get it; other keys and other objects go
// on to the base class.
bool TSettingsPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        for (const auto& o : pictureOptions()) {
            if (watched != o.box) continue;
            if (key == Qt::Key_Backspace || key == Qt::Key_Delete || key == Qt::Key_Space) {
                clearPicture(o);
                return true;
            }
        }
    }
    return TWizardPage::eventFilter(watched, event);
}

// The dialog box is fed from the record and not from the controls. This shows current edits
// because the handlers write their changes to the record at once. bak_[0] is the fallback banner.
void TSettingsPage::TransparentButton1Click() {
    auto* preview = new TPreviewBoxFrm(ctx_.doc.Config, bak_[0], window());
    preview->show();
}

}  // namespace qv::designer
