/*
 * Builds the wizard page that edits a screen saver's background and keeps three things in step:
 * the small preview's picture object, the project's Config, and user_, the working copy of the
 * user's own pattern. Choosing a kind swaps the settings sheet and the preview's style, while
 * edits on a sheet go to the preview and mostly straight to Config. Apply then records the kind in
 * Config and copies the settings it needs from the small preview to mediaPreview_, if there is
 * one. loadFromProject runs the other way, filling the controls and both previews from Config.
 */
#include "designer/BackgroundPage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "designer/ColorPickers.h"
#include "designer/MediaEditing.h"
#include "engine/Pattern.h"
#include "engine/qt/TrPicWidget.h"
#include "media/PictureLoader.h"
#include "project/ProjectFile.h"

namespace qv::designer {

using namespace qv::engine;

namespace {

// Returns the pointer with its own type, so that a widget can be created, named and stored in one
// expression. The names matter to the code too: showSheet tells the sheets apart by them.
template <class W>
W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QRadioButton* radio(const char* caption, const char* name, QWidget* parent) {
    return named(new QRadioButton(QString::fromUtf8(caption), parent), name);
}

// The preset's display name: the part before the first "|".
QString presetName(const char* preset) {
    const QString s = QString::fromLatin1(preset);
    // Without a "|" indexOf gives -1, and left(-1) returns the whole string, so a preset that is
    // only a name still shows in full.
    return s.left(s.indexOf(QLatin1Char('|')));
}

constexpr const char* kUnreadablePicture = "Unknown file type or corrupted file.";

}  // namespace

// Raises the members themselves to their lower limits before writing them, so the object and its
// string agree afterwards. Operations {-1, 2, 5} with params {0, 10, 20, 30} become {0, 2, 5} and
// {1, 10, 20, 30}, giving "User Define|0,2,5,1,10,20,30". No upper limit is applied here.
std::string UserPattern::build() {
    for (int& op : operations) op = std::max(op, 0);
    for (int& p : params) p = std::max(p, 1);
    std::string s = "User Define|";
    for (int i = 0; i < 3; ++i) s += std::to_string(operations[i]) + ',';
    for (int i = 0; i < 4; ++i) s += std::to_string(params[i]) + (i < 3 ? "," : "");
    return s;
}

TBackgroundPage::TBackgroundPage(DesignerContext& ctx, QWidget* parent)
    : TWizardPage(ctx, QStringLiteral("pgeBackground"), parent) {
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(6, 6, 6, 6);
    h->addLayout(buildPreviewAndKinds());
    h->addWidget(buildSheets(), 1);

    // Connected after the sheets exist, because kindClick uses their pointers. The signal comes
    // both for the button that goes off and for the one that goes on, and only the latter may
    // choose a sheet. It also comes when code checks a button, not just on a click.
    connect(kinds_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on) kindClick(id);
    });
    connect(btnApplyBG, &QPushButton::clicked, this, &TBackgroundPage::btnApplyBGClick);
}

QVBoxLayout* TBackgroundPage::buildPreviewAndKinds() {
    auto* left = new QVBoxLayout;
    trpBackground = named(new qt::TTrPicWidget(this), "trpBackground");
    trpBackground->trPic().SetAsScreen(true);
    trpBackground->setFixedSize(300, 200);
    trpBackground->messageHandler = [this](const QString& text) {
        ctx_.prompt->message(MessageKind::Error, text.toStdString());
    };
    left->addWidget(trpBackground);

    kinds_ = new QButtonGroup(this);
    auto* kindsGrid = new QGridLayout;
    rbnSolidBG = radio("Solid color background", "rbnSolidBG", this);
    rbnGradientBG = radio("Gradient color background", "rbnGradientBG", this);
    rbnPatternBG = radio("Pattern background", "rbnPatternBG", this);
    rbnPictureBG = radio("Picture background", "rbnPictureBG", this);
    rbnDesktopBg = radio("Desktop background", "rbnDesktopBg", this);
    QRadioButton* kindButtons[] = {rbnSolidBG, rbnGradientBG, rbnPatternBG, rbnPictureBG, rbnDesktopBg};
    for (int i = 0; i < 5; ++i) {
        // The id is the kind's number: kindClick casts it to TBgStyle and uses it as an index, so
        // the order of kindButtons must match both.
        kinds_->addButton(kindButtons[i], i);
        // A caption is never cut: the column takes the width of its longest.
        kindButtons[i]->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        // Fills the grid by columns of three: buttons 0 to 2 go to column 0, buttons 3 and 4 to
        // rows 0 and 1 of column 1. That leaves row 2 of column 1 for the Apply button.
        kindsGrid->addWidget(kindButtons[i], i % 3, i / 3);
    }
    btnApplyBG = named(new QPushButton(QStringLiteral("&Apply"), this), "btnApplyBG");
    kindsGrid->addWidget(btnApplyBG, 2, 1);
    left->addLayout(kindsGrid);
    left->addStretch(1);
    return left;
}

QTabWidget* TBackgroundPage::buildSheets() {
    BGTab = named(new QTabWidget(this), "BGTab");
    pgeDesktopBG = buildDesktopSheet();
    pgeSolidBG = buildSolidSheet();
    pgeGradientBG = buildGradientSheet();
    pgePatternBG = buildPatternSheet();
    pgePictureBG = buildPictureSheet();
    for (QWidget* sheet : {pgeDesktopBG, pgeSolidBG, pgeGradientBG, pgePatternBG, pgePictureBG}) {
        BGTab->addTab(sheet, QStringLiteral("Config"));
        // Every tab starts hidden and they all share one caption; showSheet reveals the one that
        // belongs to the chosen kind. A tab has to be added before indexOf can find it.
        BGTab->setTabVisible(BGTab->indexOf(sheet), false);
    }
    // The sheets take the width the kind captions leave: a sheet squeezes
    // better than a caption, which would lose its end.
    BGTab->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return BGTab;
}

TBackgroundPage::~TBackgroundPage() = default;

QWidget* TBackgroundPage::buildDesktopSheet() {
    auto* w = named(new QWidget, "pgeDesktopBG");
    auto* v = new QVBoxLayout(w);
    auto* l = new QLabel(
        QStringLiteral("Dynamically capture current desktop's snapshot  as your screen saver's background."), w);
    l->setWordWrap(true);
    v->addWidget(l);
    v->addStretch(1);
    return w;
}

QWidget* TBackgroundPage::buildSolidSheet() {
    auto* w = named(new QWidget, "pgeSolidBG");
    auto* v = new QVBoxLayout(w);
    clSolidFC = named(new TColorGrid(w), "clSolidFC");
    v->addWidget(clSolidFC);
    v->addStretch(1);
    connect(clSolidFC, &TColorGrid::colorChosen, this, &TBackgroundPage::clSolidFCChoose);
    return w;
}

QWidget* TBackgroundPage::buildGradientSheet() {
    auto* w = named(new QWidget, "pgeGradientBG");
    auto* g = new QGridLayout(w);
    g->addWidget(new QLabel(QStringLiteral("From color:"), w), 0, 0);
    clGradientFromFC = named(new TColorDropDown(w), "clGradientFromFC");
    g->addWidget(clGradientFromFC, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("To color:"), w), 1, 0);
    clGradientToFC = named(new TColorDropDown(w), "clGradientToFC");
    g->addWidget(clGradientToFC, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Direction Effect :"), w), 2, 0, 1, 2);
    directions_ = new QButtonGroup(this);
    const std::pair<const char*, const char*> dirs[] = {
        {"Up", "rbnGradientBGEffectUp"},         {"Down", "rbnGradientBGEffectDown"},
        {"Left", "rbnGradientBGEffectLeft"},     {"Right", "rbnGradientBGEffectRight"},
        {"HorzIn", "rbnGradientBGEffectHorzIn"}, {"HorzOut", "rbnGradientBGEffectHorzOut"},
        {"VertIn", "rbnGradientBGEffectVerIn"},  {"VertOut", "rbnGradientBGEffectVerOut"},
    };
    for (int i = 0; i < 8; ++i) {
        rbnGradientBGEffect[i] = radio(dirs[i].first, dirs[i].second, w);
        // The id is later cast to TDirection as it stands, so the order of dirs has to follow that
        // enum. Two buttons share a row: number 5 lands in row 3 + 5 / 2 = 5, column 1, and the
        // last one in row 6, which is why row 7 takes the stretch.
        directions_->addButton(rbnGradientBGEffect[i], i);
        g->addWidget(rbnGradientBGEffect[i], 3 + i / 2, i % 2);
    }
    g->setRowStretch(7, 1);
    connect(clGradientFromFC, &TColorDropDown::colorChosen, this, &TBackgroundPage::clGradientFromFCChoose);
    connect(clGradientToFC, &TColorDropDown::colorChosen, this, &TBackgroundPage::clGradientToFCChoose);
    // idClicked reports only the user's clicks. loadFromProject can therefore check a direction
    // without directionClick running and marking the project as modified.
    connect(directions_, &QButtonGroup::idClicked, this, &TBackgroundPage::directionClick);
    return w;
}

QWidget* TBackgroundPage::buildPatternSheet() {
    auto* w = named(new QWidget, "pgePatternBG");
    auto* v = new QVBoxLayout(w);
    v->setSpacing(3);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Presets:"), w));
    qbPresets = named(new QComboBox(w), "qbPresets");
    // The item's text is the short name and its data the full pattern string. qbPresetsSelect
    // stores the data in Config, and loadFromProject finds the preset again by comparing that
    // data, so it must stay exactly as listed.
    for (const char* preset : kPatternPresets) qbPresets->addItem(presetName(preset), QString::fromLatin1(preset));
    qbPresets->setMaxVisibleItems(9);
    top->addWidget(qbPresets, 1);
    v->addLayout(top);

    panUserPatternBG = named(new QWidget(w), "panUserPatternBG");
    auto* g = new QGridLayout(panUserPatternBG);
    g->setContentsMargins(0, 0, 0, 0);
    g->setVerticalSpacing(0);
    const std::pair<const char*, const char*> tracks[] = {
        {"trkRed", "#c00000"}, {"trkGreen", "#00a000"}, {"trkBlue", "#0000d0"}, {"trkFactor", ""}};
    // The index of a bar is also its index in user_.params and in track(), so all three must keep
    // the same order.
    QSlider** bars[] = {&trkRed, &trkGreen, &trkBlue, &trkFactor};
    for (int i = 0; i < 4; ++i) {
        auto* s = named(new QSlider(Qt::Horizontal, panUserPatternBG), tracks[i].first);
        s->setRange(1, 255);
        s->setPageStep(10);
        if (*tracks[i].second)
            s->setStyleSheet(QStringLiteral("QSlider::sub-page:horizontal{background:%1;}")
                                 .arg(QString::fromLatin1(tracks[i].second)));
        *bars[i] = s;
        g->addWidget(new QLabel(i < 3 ? QString(QStringLiteral("RGB")[i]) : QStringLiteral("F"), panUserPatternBG), i,
                     0);
        g->addWidget(s, i, 1, 1, 3);
        // Connected after setRange, which lifts the slider's initial 0 to 1 and would otherwise
        // call trackChange while the page is still being built.
        connect(s, &QSlider::valueChanged, this, [this, i](int pos) { trackChange(i, pos); });
    }
    channels_ = new QButtonGroup(this);
    rbnRed = radio("", "rbnRed", panUserPatternBG);
    rbnGreen = radio("", "rbnGreen", panUserPatternBG);
    rbnBlue = radio("", "rbnBlue", panUserPatternBG);
    QRadioButton* channelButtons[] = {rbnRed, rbnGreen, rbnBlue};
    for (int i = 0; i < 3; ++i) {
        channels_->addButton(channelButtons[i], i);
        g->addWidget(channelButtons[i], 4, 1 + i);
    }
    rbnRed->setChecked(true);
    QBList = named(new QListWidget(panUserPatternBG), "QBList");
    for (const char* name : kPatternOperationNames) QBList->addItem(QString::fromLatin1(name));
    // Three columns, filled row by row.
    QBList->setFlow(QListView::LeftToRight);
    QBList->setWrapping(true);
    QBList->setResizeMode(QListView::Adjust);
    QBList->setGridSize(QSize(100, 18));
    g->addWidget(QBList, 5, 0, 1, 4);
    g->setRowStretch(5, 1);
    v->addWidget(panUserPatternBG, 1);

    // activated comes only from a choice by the user, so setCurrentIndex in loadFromProject does
    // not run qbPresetsSelect.
    connect(qbPresets, &QComboBox::activated, this, &TBackgroundPage::qbPresetsSelect);
    connect(channels_, &QButtonGroup::idClicked, this, &TBackgroundPage::channelClick);
    // Listens for clicks rather than for a change of the current row. channelClick and
    // loadFromProject move the row only to show an operation, and that must not write one back
    // into user_.
    connect(QBList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { QBListClick(QBList->row(item)); });
    return w;
}

QWidget* TBackgroundPage::buildPictureSheet() {
    auto* w = named(new QWidget, "pgePictureBG");
    auto* g = new QGridLayout(w);
    g->addWidget(new QLabel(QStringLiteral("Select picture file:"), w), 0, 0, 1, 3);
    edtBGPictureName = named(new QLineEdit(w), "edtBGPictureName");
    edtBGPictureName->setReadOnly(true);
    g->addWidget(edtBGPictureName, 1, 0, 1, 2);
    btnOpenBGPicture = named(new QToolButton(w), "btnOpenBGPicture");
    btnOpenBGPicture->setText(QStringLiteral("..."));
    btnOpenBGPicture->setToolTip(QStringLiteral("Add picture file directory"));
    g->addWidget(btnOpenBGPicture, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Show background picture on screen:"), w), 2, 0, 1, 3);
    pictureModes_ = new QButtonGroup(this);
    rbnBGPicCenter = radio("Center:", "rbnBGPicCenter", w);
    rbnBGPicFullScreen = radio("Stretch.", "rbnBGPicFullScreen", w);
    rbnBGPicTile = radio("Tiled.", "rbnBGPicTile", w);
    rbnBGPicSmartTile = radio("Smart Tiled.", "rbnBGPicSmartTile", w);
    // The ids are the bm values themselves, so pictureModeClick can cast the id back to TBgMode
    // and loadFromProject can look a button up by the stored mode, whatever the order of the
    // buttons on the sheet.
    pictureModes_->addButton(rbnBGPicCenter, bmCentered);
    pictureModes_->addButton(rbnBGPicFullScreen, bmStretched);
    pictureModes_->addButton(rbnBGPicTile, bmTiled);
    pictureModes_->addButton(rbnBGPicSmartTile, bmSmartTiled);
    rbnBGPicCenter->setChecked(true);
    g->addWidget(rbnBGPicCenter, 3, 0);
    auto* fill = new QHBoxLayout;
    fill->addWidget(new QLabel(QStringLiteral("Fill blank region:"), w));
    cbxCenterBGStyle = named(new QComboBox(w), "cbxCenterBGStyle");
    // The position in this list is cast to TBgBgpStyle and back, so entries may not be reordered
    // or inserted without changing that enum as well.
    cbxCenterBGStyle->addItems({QStringLiteral("None"), QStringLiteral("Solid"), QStringLiteral("Gradient"),
                                QStringLiteral("Pattern"), QStringLiteral("Desktop")});
    fill->addWidget(cbxCenterBGStyle);
    g->addLayout(fill, 3, 1, 1, 2);
    g->addWidget(rbnBGPicTile, 4, 0);
    g->addWidget(rbnBGPicSmartTile, 5, 0);
    chkSmartTileBGFixHor = named(new QCheckBox(QStringLiteral("FixHor"), w), "chkSmartTileBGFixHor");
    chkSmartTileBGFixVer = named(new QCheckBox(QStringLiteral("FixVer"), w), "chkSmartTileBGFixVer");
    g->addWidget(chkSmartTileBGFixHor, 5, 1);
    g->addWidget(chkSmartTileBGFixVer, 5, 2);
    g->addWidget(rbnBGPicFullScreen, 6, 0);
    g->setRowStretch(7, 1);
    // Checking a button from code does not emit idClicked, so the options that depend on the mode
    // are set by hand to match the initial Center.
    enablePictureOptions(bmCentered);

    connect(btnOpenBGPicture, &QToolButton::clicked, this, &TBackgroundPage::btnOpenBGPictureClick);
    connect(pictureModes_, &QButtonGroup::idClicked, this, &TBackgroundPage::pictureModeClick);
    connect(cbxCenterBGStyle, &QComboBox::activated, this, &TBackgroundPage::cbxCenterBGStyleSelect);
    connect(chkSmartTileBGFixHor, &QCheckBox::clicked, this, &TBackgroundPage::chkSmartTileBGFixHorClick);
    connect(chkSmartTileBGFixVer, &QCheckBox::clicked, this, &TBackgroundPage::chkSmartTileBGFixVerClick);
    return w;
}

QSlider* TBackgroundPage::track(int which) const {
    QSlider* const all[] = {trkRed, trkGreen, trkBlue, trkFactor};
    return all[which];
}

// Hides all tabs and then shows one, so that a single sheet is visible at a time. sheet_ remembers
// the object name of the sheet on show and makes a repeated call return at once; this relies on
// each sheet having a name of its own.
void TBackgroundPage::showSheet(QWidget* sheet) {
    const QString name = sheet->objectName();
    if (name == sheet_) return;
    for (int i = 0; i < BGTab->count(); ++i) BGTab->setTabVisible(i, false);
    BGTab->setTabVisible(BGTab->indexOf(sheet), true);
    BGTab->setCurrentWidget(sheet);
    sheet_ = name;
}

// ---------------------------------------------------------------- handlers

void TBackgroundPage::kindClick(int style) {
    // In the order of the kind ids, which differs from the order of the tabs in buildSheets.
    QWidget* const sheets[] = {pgeSolidBG, pgeGradientBG, pgePatternBG, pgePictureBG, pgeDesktopBG};
    if (style < 0 || style > 4) return;
    // Only the small preview changes here. Config.BgStyle is left alone until btnApplyBGClick, so
    // looking through the kinds does not alter the project.
    trpBackground->trPic().SetBgStyle(static_cast<TBgStyle>(style));
    showSheet(sheets[style]);
}

// Like the gradient handlers below, this writes the value to the preview and to Config at once,
// without waiting for Apply. Apply only has to bring such values to mediaPreview_.
void TBackgroundPage::clSolidFCChoose(TColor c) {
    trpBackground->trPic().SetBgSolidColor(c);
    ctx_.doc.Config.BgSolidColor = c;
    setModified();
}

void TBackgroundPage::clGradientFromFCChoose(TColor c) {
    trpBackground->trPic().SetBgGradientFromColor(c);
    ctx_.doc.Config.BgGradientFromColor = c;
    setModified();
}

void TBackgroundPage::clGradientToFCChoose(TColor c) {
    trpBackground->trPic().SetBgGradientToColor(c);
    ctx_.doc.Config.BgGradientToColor = c;
    setModified();
}

void TBackgroundPage::directionClick(int direction) {
    trpBackground->trPic().SetBgGradientDirection(static_cast<TDirection>(direction));
    ctx_.doc.Config.BgGradientDirection = static_cast<TDirection>(direction);
    setModified();
}

void TBackgroundPage::qbPresetsSelect(int index) {
    if (index < 0) return;
    const std::string entry = qbPresets->itemData(index).toString().toStdString();
    auto& c = ctx_.doc.Config;
    c.BgPatternString = entry;
    // A ready preset is drawn as it is and locks the user's controls. The user's entry unlocks
    // them and works from the separately kept BgUserPatternString, so a pattern made earlier comes
    // back after a ready preset has been tried.
    if (qbPresets->itemText(index) != QLatin1String("User Define")) {
        panUserPatternBG->setEnabled(false);
        trpBackground->trPic().SetBgPatternString(entry);
    } else {
        panUserPatternBG->setEnabled(true);
        trpBackground->trPic().SetBgPatternString(c.BgUserPatternString);
        parseIntoUserControls(c.BgUserPatternString);
    }
    setModified();
}

void TBackgroundPage::channelClick(int channel) {
    // Each channel's button shows its operation in the list, so that the
    // list always says what a click there changes.
    if (channel == 0) setModified();
    // The stored operation may come from a project's pattern string and lie outside the list, so
    // the row is clamped: -1 shows row 0. The value in user_ stays as it was read.
    QBList->setCurrentRow(std::clamp(user_.operations[channel], 0, kPatternOperationCount - 1));
}

void TBackgroundPage::QBListClick(int index) {
    if (index < 0) return;
    // checkedId is -1 when no channel is checked; the click then counts for red, channel 0,
    // instead of indexing before the array.
    const int channel = std::max(channels_->checkedId(), 0);
    user_.operations[channel] = index;
    buildUserPattern();
    updateChannelCaptions();
    setModified();
}

void TBackgroundPage::trackChange(int which, int position) {
    // An unchanged position neither rebuilds the pattern nor marks the project as modified.
    if (user_.params[which] == position) return;
    user_.params[which] = position;
    buildUserPattern();
    setModified();
}

void TBackgroundPage::btnOpenBGPictureClick() {
    FileDialogRequest r;
    r.mode = FileDialogRequest::Mode::Open;
    r.title = "Open";
    r.mustExist = true;
    r.filter = media_editing::pictureFilter();
    const auto chosen = ctx_.prompt->chooseFile(r);
    // Cancelling the dialog leaves the name field, the preview and the project untouched.
    if (!chosen) return;
    edtBGPictureName->setText(QString::fromStdString(*chosen));
    setModified();
    auto picture = media::loadPicture(*chosen);
    if (!picture) {
        edtBGPictureName->clear();
        trpBackground->trPic().SetBgPicture(nullptr);
        ctx_.prompt->message(MessageKind::Error, kUnreadablePicture);
        return;
    }
    // The preview gets the decoded picture, whereas the project keeps just its path, stored once
    // the file has been read. loadFromProject later reads the picture from that path again.
    trpBackground->trPic().SetBgPicture(makePicture(std::move(picture).value()));
    ctx_.doc.Config.BgPicture = *chosen;
}

// Must run whenever the mode changes, by a click or on loading. Center enables the fill style and
// Smart Tiled the two fix boxes; the other two modes enable none of them.
void TBackgroundPage::enablePictureOptions(int mode) {
    cbxCenterBGStyle->setEnabled(mode == bmCentered);
    chkSmartTileBGFixHor->setEnabled(mode == bmSmartTiled);
    chkSmartTileBGFixVer->setEnabled(mode == bmSmartTiled);
}

void TBackgroundPage::pictureModeClick(int mode) {
    enablePictureOptions(mode);
    auto& c = ctx_.doc.Config;
    auto& pic = trpBackground->trPic();
    c.BgPictureMode = static_cast<TBgMode>(mode);
    // The fix flags count only for this mode, so the preview takes them over from Config before it
    // switches.
    if (mode == bmSmartTiled) {
        pic.SetBgBgpFixHor(c.BgBgpFixHor);
        pic.SetBgBgpFixVer(c.BgBgpFixVer);
    }
    pic.SetBgPictureMode(static_cast<TBgMode>(mode));
    setModified();
}

void TBackgroundPage::cbxCenterBGStyleSelect(int index) {
    // Guards the cast, since a combo box without a selection has index -1.
    if (index >= 0 && index <= 4) {
        ctx_.doc.Config.BgBgpStyle = static_cast<TBgBgpStyle>(index);
        trpBackground->trPic().SetBgBgpStyle(static_cast<TBgBgpStyle>(index));
    }
    setModified();
}

void TBackgroundPage::chkSmartTileBGFixHorClick() {
    ctx_.doc.Config.BgBgpFixHor = chkSmartTileBGFixHor->isChecked();
    trpBackground->trPic().SetBgBgpFixHor(ctx_.doc.Config.BgBgpFixHor);
    setModified();
}

void TBackgroundPage::chkSmartTileBGFixVerClick() {
    ctx_.doc.Config.BgBgpFixVer = chkSmartTileBGFixVer->isChecked();
    trpBackground->trPic().SetBgBgpFixVer(ctx_.doc.Config.BgBgpFixVer);
    setModified();
}

// Copies just what the chosen kind needs from the small preview to mediaPreview_. That pointer may
// be null, in which case Config alone is updated. With no kind checked the id is -1 and nothing is
// applied.
void TBackgroundPage::btnApplyBGClick() {
    auto& c = ctx_.doc.Config;
    const TTrPic& from = trpBackground->trPic();
    const int style = kinds_->checkedId();
    if (style < 0) return;
    TTrPic* to = mediaPreview_;
    switch (style) {
        case bsSolid:
            if (to) to->SetBgSolidColor(from.BgSolidColor());
            break;
        case bsGradient:
            if (to) {
                to->SetBgGradientFromColor(from.BgGradientFromColor());
                to->SetBgGradientToColor(from.BgGradientToColor());
                to->SetBgGradientDirection(from.BgGradientDirection());
            }
            break;
        case bsPattern:
            // The preview holds the string that is really drawn. When the user's own entry is
            // chosen, this puts the pattern built from the sliders and the list into
            // BgPatternString, as buildUserPattern writes BgUserPatternString only.
            c.BgPatternString = from.BgPatternString();
            if (to) to->SetBgPatternString(from.BgPatternString());
            break;
        case bsPicture:
            if (to) {
                to->SetBgPicture(from.BgPicture());
                to->SetBgPictureMode(from.BgPictureMode());
                // A centred picture can leave a blank region, which BgBgpStyle may fill with a
                // solid color, a gradient or a pattern. The settings of all three go along, so
                // that whichever style is set finds its values.
                if (from.BgPictureMode() == bmCentered) {
                    to->SetBgSolidColor(from.BgSolidColor());
                    to->SetBgGradientFromColor(from.BgGradientFromColor());
                    to->SetBgGradientToColor(from.BgGradientToColor());
                    to->SetBgGradientDirection(from.BgGradientDirection());
                    to->SetBgPatternString(from.BgPatternString());
                    to->SetBgBgpStyle(from.BgBgpStyle());
                } else if (from.BgPictureMode() == bmSmartTiled) {
                    to->SetBgBgpFixHor(from.BgBgpFixHor());
                    to->SetBgBgpFixVer(from.BgBgpFixVer());
                }
            }
            break;
        default: break;
    }
    // Reached by every kind, including the desktop one, which has no settings of its own and falls
    // to the default case.
    c.BgStyle = static_cast<TBgStyle>(style);
    if (to) to->SetBgStyle(c.BgStyle);
    setModified();
}

// ---------------------------------------------------------------- user pattern

void TBackgroundPage::buildUserPattern() {
    auto& c = ctx_.doc.Config;
    c.BgUserPatternString = user_.build();
    trpBackground->trPic().SetBgPatternString(c.BgUserPatternString);
}

void TBackgroundPage::updateChannelCaptions() {
    QRadioButton* const buttons[] = {rbnRed, rbnGreen, rbnBlue};
    for (int i = 0; i < 3; ++i) {
        const int op = user_.operations[i];
        // A pattern read from a project can carry an operation number outside the name table; its
        // button then gets an empty caption rather than a read past the table's end.
        buttons[i]->setText(op >= 0 && op < kPatternOperationCount ? QString::fromLatin1(kPatternOperationNames[op])
                                                                   : QString());
    }
}

// Has three outcomes. A parse error is shown to the user and returns false; a string that parses
// to no user pattern returns true; in both cases user_ and the controls keep their earlier values.
// Otherwise the operations and params are copied into user_ and shown.
bool TBackgroundPage::parseIntoUserControls(const std::string& pattern) {
    auto parsed = project::parsePatternString(pattern);
    if (!parsed) {
        ctx_.prompt->message(MessageKind::Error, parsed.error());
        return false;
    }
    if (!*parsed) return true;
    const auto& p = **parsed;
    std::copy(std::begin(p.operations), std::end(p.operations), user_.operations);
    std::copy(std::begin(p.params), std::end(p.params), user_.params);
    updateChannelCaptions();
    // The bars cannot show a parameter below 1; showing it must not change
    // the user's own string, so the working value keeps what was read.
    for (int i = 0; i < 4; ++i) {
        // With signals live, a stored 300 would move the bar to 255, and trackChange would write
        // 255 into user_, rebuild the string and mark the project as modified.
        QSignalBlocker block(track(i));
        track(i)->setValue(std::clamp(user_.params[i], 1, 255));
    }
    return true;
}

// ---------------------------------------------------------------- show records

void TBackgroundPage::loadFromProject() {
    const auto& c = ctx_.doc.Config;

    // The kind's button, which also sets the preview's style and its sheet;
    // a kind out of range chooses none.
    if (QAbstractButton* b = kinds_->button(static_cast<int>(c.BgStyle))) {
        b->setChecked(true);
        // setChecked emits nothing if the button was already checked, so the call is made directly
        // to be sure that the preview's style is set. When the signal did come, the second call
        // merely repeats the same setting.
        kindClick(static_cast<int>(c.BgStyle));
    } else if (QAbstractButton* checked = kinds_->checkedButton()) {
        // An exclusive group does not let its checked button be unchecked, so the rule is lifted
        // for a moment. The toggle to off that follows is ignored by the handler in the
        // constructor.
        kinds_->setExclusive(false);
        checked->setChecked(false);
        kinds_->setExclusive(true);
    }
    if (QAbstractButton* b = directions_->button(static_cast<int>(c.BgGradientDirection))) b->setChecked(true);
    if (QAbstractButton* b = pictureModes_->button(static_cast<int>(c.BgPictureMode))) {
        b->setChecked(true);
        enablePictureOptions(c.BgPictureMode);
    }
    // A style beyond the last known one leaves the combo box as it was.
    if (static_cast<int>(c.BgBgpStyle) <= bpScreen) cbxCenterBGStyle->setCurrentIndex(static_cast<int>(c.BgBgpStyle));
    chkSmartTileBGFixHor->setChecked(c.BgBgpFixHor);
    chkSmartTileBGFixVer->setChecked(c.BgBgpFixVer);

    // The pattern: the preset that is in use, else the user's own entry.
    int preset = 0;
    for (int i = 0; i < qbPresets->count(); ++i)
        if (qbPresets->itemData(i).toString().toStdString() == c.BgPatternString) preset = i;
    qbPresets->setCurrentIndex(preset);
    panUserPatternBG->setEnabled(preset == 0);
    rbnRed->setChecked(true);
    parseIntoUserControls(c.BgPatternString);
    // Checking rbnRed above does not run channelClick, so the list is moved to red's operation
    // here, after the pattern has been parsed into user_.
    QBList->setCurrentRow(std::clamp(user_.operations[0], 0, kPatternOperationCount - 1));
    edtBGPictureName->setText(QString::fromStdString(c.BgPicture));
    clGradientFromFC->showColor(c.BgGradientFromColor);
    clGradientToFC->showColor(c.BgGradientToColor);

    // A picture that cannot be read leaves the preview without one, quietly.
    TPicture picture;
    if (!c.BgPicture.empty())
        if (auto loaded = media::loadPicture(c.BgPicture)) picture = makePicture(std::move(loaded).value());
    auto show = [&](TTrPic& pic) {
        pic.SetBgSolidColor(c.BgSolidColor);
        pic.SetBgGradientFromColor(c.BgGradientFromColor);
        pic.SetBgGradientToColor(c.BgGradientToColor);
        pic.SetBgGradientDirection(c.BgGradientDirection);
        pic.SetBgPatternString(c.BgPatternString);
        pic.SetBgBgpStyle(c.BgBgpStyle);
        pic.SetBgBgpFixHor(c.BgBgpFixHor);
        pic.SetBgBgpFixVer(c.BgBgpFixVer);
        pic.SetBgPicture(picture);
        pic.SetBgPictureMode(c.BgPictureMode);
        // A kind past bsScreen is not passed on, so the preview keeps its present style, just as
        // no kind button is checked for it above.
        if (static_cast<int>(c.BgStyle) <= bsScreen) pic.SetBgStyle(c.BgStyle);
    };
    show(trpBackground->trPic());
    if (mediaPreview_) show(*mediaPreview_);
}

}  // namespace qv::designer
