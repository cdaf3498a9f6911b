/*
 * Builds the tabbed property editors for media records and keeps three parties in step: the editor
 * widgets, the selected records in page_.list and the preview picture. LoadMediaEditors fills the
 * widgets from a record inside page_.quietly, so that the fill is not taken for a user's change.
 * In the other direction a handler asks mayWrite, writes its value to the selected records through
 * forSelected, updates the preview if just one record is selected, and marks the page modified.
 * The caption waits for Apply or for the memo to lose focus. Changes made with the mouse in the
 * preview come back through trpWinPreviewAdjustPicComplete. The constructor builds the widgets
 * before it connects them, and needs page_.preview and page_.policy already in place.
 */
#include "designer/MediaPropertyEditors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <limits>

#include "designer/EditBoxConv.h"
#include "designer/MaskShapeEditors.h"
#include "designer/MediaEditing.h"
#include "designer/MediaList.h"
#include "designer/MediaPreview.h"
#include "designer/MediaWidgets.h"
#include "designer/TabRows.h"
#include "engine/TrPic.h"

namespace qv::designer {

using namespace engine;
using project::TPicData;
namespace me = media_editing;
namespace mw = media_widgets;

namespace {

// Records store the caption with CR LF line ends while the memo yields bare LF, so "a", LF, "b" is
// saved as "a", CR, LF, "b". loadCaption makes the reverse replacement; change both together. The
// result is UTF-8.
std::string memoText(const QPlainTextEdit* memo) {
    return memo->toPlainText().split(QLatin1Char('\n')).join(QStringLiteral("\r\n")).toStdString();
}

}  // namespace

// The order matters: the connect methods dereference the widget pointers that buildTabs stores in
// ui_, and connectButtons also connects to page_.preview. The mask and shape pages come ready made
// in masks.
TMediaPropertyEditors::TMediaPropertyEditors(TMediaPage& page, TMediaEditorControls& ui,
                                             const TMaskShapeControls& masks)
    : page_(page), ui_(ui) {
    buildTabs(masks);
    connectButtons();
    connectChoices();
    connectNumbers();
}

// ============================================================ construction

void TMediaPropertyEditors::buildTabs(const TMaskShapeControls& masks) {
    // The order of the addTab calls is only the order on screen. Other methods find a page with
    // indexOf on its widget, so tabs may be moved without touching them.
    QTabWidget* tabs = ui_.tabPicProperty = new QTabWidget;
    tabs->setObjectName(QStringLiteral("tabPicProperty"));
    tabs->addTab(buildCaptionPage(), QStringLiteral("Caption"));
    tabs->addTab(buildSizePage(), QStringLiteral("Size"));
    tabs->addTab(buildPositionPage(), QStringLiteral("Position"));
    tabs->addTab(masks.pgePicMask, QStringLiteral("Mask"));
    tabs->addTab(buildEffectsPage(), QStringLiteral("Effects"));
    tabs->addTab(buildMiscPage(), QStringLiteral("Misc."));
    tabs->addTab(masks.pgePicShape, QStringLiteral("Shape"));
    tabs->addTab(buildVideoPage(), QStringLiteral("Video/Flash"));
    ui_.panPicProperty = new QWidget;
    ui_.panPicProperty->setObjectName(QStringLiteral("panPicProperty"));
    auto* box = new QVBoxLayout(ui_.panPicProperty);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    ui_.tabPicPropertyRows = new TTabRows(tabs);
    // Adding the widgets to this layout makes panPicProperty their parent, so the panel owns the
    // tab rows and the tab widget. The panel itself is created without a parent.
    box->addWidget(ui_.tabPicPropertyRows);
    box->addWidget(tabs);
}

// The order of the entries in cbxCapPos is a contract with me::capPosIndex and me::capPosOfIndex,
// which translate between row and TCapPos. An entry added or moved here must be matched there.
QWidget* TMediaPropertyEditors::buildCaptionPage() {
    auto* g = new QGridLayout;
    ui_.cbxCapPos = mw::combo("cbxCapPos", {"Random", "Center", "Top Left", "Top Center", "Top Right", "Bottom Left",
                                            "Bottom Center", "Bottom Right", "User Define"});
    g->addWidget(mw::label(nullptr, "Show caption at:"), 0, 0);
    g->addWidget(ui_.cbxCapPos, 0, 1);
    QPlainTextEdit* memo = ui_.memCaption = new QPlainTextEdit;
    memo->setObjectName(QStringLiteral("memCaption"));
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont memoFont(QStringLiteral("Arial"));
    memoFont.setPixelSize(14);
    memo->setFont(memoFont);
    memo->setFixedHeight(52);
    // Key presses and loss of focus in the memo are seen through eventFilter, which needs this
    // registration; without it typing would never enable Apply.
    memo->installEventFilter(this);
    g->addWidget(memo, 1, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    ui_.btnCapFont = new QPushButton(QStringLiteral("&Font"));
    ui_.btnCapFont->setObjectName(QStringLiteral("btnCapFont"));
    ui_.btnApplyCap = new QPushButton(QStringLiteral("&Apply"));
    ui_.btnApplyCap->setObjectName(QStringLiteral("btnApplyCap"));
    // The enabled state of Apply doubles as the flag for typed text not yet written to the
    // records, so it starts off.
    ui_.btnApplyCap->setEnabled(false);
    buttons->addStretch();
    buttons->addWidget(ui_.btnCapFont);
    buttons->addWidget(ui_.btnApplyCap);
    g->addLayout(buttons, 2, 0, 1, 3);
    return ui_.pgePicCap = mw::page("pgePicCap", g);
}

// The grid leaves row 2 free between width (row 1) and height (row 3) for the reference combo,
// which serves both. The row order of cbxPicSize and cbxPicSizeRef must agree with the index
// conversions in media_editing.
QWidget* TMediaPropertyEditors::buildSizePage() {
    auto* g = new QGridLayout;
    ui_.cbxPicSize = mw::combo("cbxPicSize", {"Original Size", "Full Screen Size", "User Define"});
    g->addWidget(mw::label(nullptr, "The media size is:"), 0, 0);
    g->addWidget(ui_.cbxPicSize, 0, 1, 1, 2);
    ui_.edtPicSizeHor = new TEditBoxConv(QStringLiteral("edtPicSizeHor"), 500);
    ui_.edtPicSizeVer = new TEditBoxConv(QStringLiteral("edtPicSizeVer"), 500);
    ui_.labPicSizeHor1 = mw::label("labPicSizeHor1", "Width is");
    ui_.labPicSizeHor2 = mw::label("labPicSizeHor2", "% of                     width.");
    ui_.labPicSizeVer1 = mw::label("labPicSizeVer1", "Height is");
    ui_.labPicSizeVer2 = mw::label("labPicSizeVer2", "% of                     height.");
    g->addWidget(ui_.labPicSizeHor1, 1, 0);
    g->addWidget(ui_.edtPicSizeHor, 1, 1);
    g->addWidget(ui_.labPicSizeHor2, 1, 2);
    g->addWidget(ui_.labPicSizeVer1, 3, 0);
    g->addWidget(ui_.edtPicSizeVer, 3, 1);
    g->addWidget(ui_.labPicSizeVer2, 3, 2);
    // The one reference combo stands between the two rows, over the gaps
    // of both labels.
    ui_.cbxPicSizeRef = mw::combo("cbxPicSizeRef", {"Screen", "Original"});
    auto* ref = new QHBoxLayout;
    // The left margin moves the combo to the right, over the run of spaces in the two labels.
    // Change the label texts and this margin together.
    ref->setContentsMargins(24, 0, 0, 0);
    ref->addWidget(ui_.cbxPicSizeRef);
    ref->addStretch();
    g->addLayout(ref, 2, 2);
    return ui_.pgePicSize = mw::page("pgePicSize", g);
}

// As with the other combos, the row order of cbxPicPos must agree with me::picPosIndex and
// me::picPosOfIndex.
QWidget* TMediaPropertyEditors::buildPositionPage() {
    auto* g = new QGridLayout;
    ui_.cbxPicPos = mw::combo("cbxPicPos",
                              {"Prepicture Stop", "Random", "Center", "Top Left", "Top Center", "Top Right",
                               "Bottom Left", "Bottom Center", "Bottom Right", "User Define"});
    g->addWidget(mw::label(nullptr, "Show the media at:"), 0, 0);
    g->addWidget(ui_.cbxPicPos, 0, 1, 1, 2);
    ui_.edtPicPosHor = new TEditBoxConv(QStringLiteral("edtPicPosHor"), 100);
    ui_.edtPicPosVer = new TEditBoxConv(QStringLiteral("edtPicPosVer"), 100);
    ui_.labPicPosHor1 = mw::label("labPicPosHor1", "Horizon at:");
    ui_.labPicPosHor2 = mw::label("labPicPosHor2", "% of screen width.");
    ui_.labPicPosVer1 = mw::label("labPicPosVer1", "Vertical at:");
    ui_.labPicPosVer2 = mw::label("labPicPosVer2", "% of screen height.");
    g->addWidget(ui_.labPicPosHor1, 1, 0);
    g->addWidget(ui_.edtPicPosHor, 1, 1);
    g->addWidget(ui_.labPicPosHor2, 1, 2);
    g->addWidget(ui_.labPicPosVer1, 2, 0);
    g->addWidget(ui_.edtPicPosVer, 2, 1);
    g->addWidget(ui_.labPicPosVer2, 2, 2);
    return ui_.pgePicPos = mw::page("pgePicPos", g);
}

QWidget* TMediaPropertyEditors::buildEffectsPage() {
    auto* g = new QGridLayout;
    ui_.cbxShowInStyle = mw::combo("cbxShowInStyle", {"Random", "None"});
    ui_.cbxShowOutStyle = mw::combo("cbxShowOutStyle", {"Random", "None"});
    // The numbered styles follow the two fixed entries, so style number i stands at row i + 1: "1"
    // at row 2, "5" at row 6. me::styleIndex and me::styleOfIndex have to allow for the same
    // offset.
    for (int i = 1; i <= kMaxTransitionStyle; ++i) {
        ui_.cbxShowInStyle->addItem(QString::number(i));
        ui_.cbxShowOutStyle->addItem(QString::number(i));
    }
    ui_.trkShowSpeed = mw::track("trkShowSpeed", 1, 50);
    ui_.trkShowSpeed->setPageStep(5);
    g->addWidget(mw::label(nullptr, "Transition In:"), 0, 0);
    g->addWidget(ui_.cbxShowInStyle, 0, 1, 1, 3);
    g->addWidget(mw::label(nullptr, "Transition Out:"), 1, 0);
    g->addWidget(ui_.cbxShowOutStyle, 1, 1, 1, 3);
    g->addWidget(mw::label(nullptr, "Transition speed:"), 2, 0);
    g->addWidget(mw::label(nullptr, "Fast"), 2, 1);
    g->addWidget(ui_.trkShowSpeed, 2, 2);
    g->addWidget(mw::label(nullptr, "Slow"), 2, 3);
    return ui_.pgePicEffects = mw::page("pgePicEffects", g);
}

// These editors are for pictures; SetPagesForKinds hides the page when only movies are concerned.
// Its clear-screen box has a twin on the Video/Flash page, and both stand for IsClsBeforeNext.
QWidget* TMediaPropertyEditors::buildMiscPage() {
    auto* g = new QGridLayout;
    ui_.chkClsBeforeNext = mw::check("chkClsBeforeNext", "Clear screen before display the picture.");
    g->addWidget(ui_.chkClsBeforeNext, 0, 0, 1, 4);
    ui_.chkPicFloat = mw::check("chkPicFloat", "Float picture:");
    ui_.labPicFloatFast = mw::label("labPicFloatFast", "Fast");
    ui_.trkFloatSpeed = mw::track("trkFloatSpeed", 1, 50);
    ui_.labPicFloatSlow = mw::label("labPicFloatSlow", "Slow");
    g->addWidget(ui_.chkPicFloat, 1, 0);
    g->addWidget(ui_.labPicFloatFast, 1, 1);
    g->addWidget(ui_.trkFloatSpeed, 1, 2);
    g->addWidget(ui_.labPicFloatSlow, 1, 3);
    ui_.spePicInterval = new QSpinBox;
    ui_.spePicInterval->setObjectName(QStringLiteral("spePicInterval"));
    // The range limits what can be shown as well as typed: an interval of 1200 in a record would
    // appear as 999. The record keeps its 1200 until the user changes the number.
    ui_.spePicInterval->setRange(0, 999);
    auto* wait = new QHBoxLayout;
    wait->addWidget(mw::label(nullptr, "Wait"));
    wait->addWidget(ui_.spePicInterval);
    wait->addWidget(mw::label(nullptr, "seconds show next media."));
    wait->addStretch();
    g->addLayout(wait, 2, 0, 1, 4);
    return ui_.pgePicMisc = mw::page("pgePicMisc", g);
}

// The caption of chkFlashMouse is read from page_.policy here, once, so the policy must be settled
// before the editors are constructed.
QWidget* TMediaPropertyEditors::buildVideoPage() {
    auto* v = new QVBoxLayout;
    ui_.chkClsBeforeNext1 = mw::check("chkClsBeforeNext1", "Clear screen before display the media.");
    ui_.chkSuspendBgMusic = mw::check("chkSuspendBgMusic", "Suspend background sound when play it.");
    ui_.chkFlashMouse = mw::check("chkFlashMouse", page_.policy.flashMouseCaption);
    v->addWidget(ui_.chkClsBeforeNext1);
    v->addWidget(ui_.chkSuspendBgMusic);
    v->addWidget(ui_.chkFlashMouse);
    ui_.speRepeatTimes = new QSpinBox;
    ui_.speRepeatTimes->setObjectName(QStringLiteral("speRepeatTimes"));
    // A spin box starts with the range 0 to 99 and would clamp a record's value to it. The full
    // int range shows whatever RepeatTimes holds, negative numbers included.
    ui_.speRepeatTimes->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    auto* repeat = new QHBoxLayout;
    repeat->addWidget(mw::label(nullptr, "Repeat to play the media for "));
    repeat->addWidget(ui_.speRepeatTimes);
    repeat->addWidget(mw::label(nullptr, "times."));
    repeat->addStretch();
    v->addLayout(repeat);
    return ui_.pgePicVideo = mw::page("pgePicVideo", v);
}

// The check boxes are connected by clicked, which Qt emits for a user's click but not for
// setChecked. Filling the editors therefore does not run these handlers, and code that wants their
// effect, such as dropFloat, must call them itself.
void TMediaPropertyEditors::connectButtons() {
    auto click = [this](QAbstractButton* b, void (TMediaPropertyEditors::*f)()) {
        connect(b, &QAbstractButton::clicked, this, [this, f] { (this->*f)(); });
    };
    click(ui_.btnApplyCap, &TMediaPropertyEditors::btnApplyCapClick);
    click(ui_.btnCapFont, &TMediaPropertyEditors::btnCapFontClick);
    click(ui_.chkPicFloat, &TMediaPropertyEditors::chkPicFloatClick);
    click(ui_.chkSuspendBgMusic, &TMediaPropertyEditors::chkSuspendBgMusicClick);
    click(ui_.chkFlashMouse, &TMediaPropertyEditors::chkFlashMouseClick);
    // Both boxes share one handler, which gets the box as an argument because it reads the new
    // state from it and asks differently for each.
    for (QCheckBox* box : {ui_.chkClsBeforeNext, ui_.chkClsBeforeNext1})
        connect(box, &QCheckBox::clicked, this, [this, box] { chkClsBeforeNextClick(box); });
    connect(page_.preview, &TMediaPreview::pictureAdjusted, this,
            &TMediaPropertyEditors::trpWinPreviewAdjustPicComplete);
}

void TMediaPropertyEditors::connectChoices() {
    // Combo boxes act on the user's choice only (activated), never on a
    // value the editors are filled with.
    auto activated = [this](QComboBox* c, void (TMediaPropertyEditors::*f)()) {
        connect(c, &QComboBox::activated, this, [this, f] { (this->*f)(); });
    };
    activated(ui_.cbxCapPos, &TMediaPropertyEditors::cbxCapPosClick);
    activated(ui_.cbxPicSize, &TMediaPropertyEditors::cbxPicSizeClick);
    activated(ui_.cbxPicSizeRef, &TMediaPropertyEditors::cbxPicSizeRefClick);
    activated(ui_.cbxPicPos, &TMediaPropertyEditors::cbxPicPosClick);
    // The box is passed along so that one handler can tell whether the show-in or the show-out
    // style was chosen.
    for (QComboBox* box : {ui_.cbxShowInStyle, ui_.cbxShowOutStyle})
        connect(box, &QComboBox::activated, this, [this, box] { cbxShowStyleClick(box); });
    connect(ui_.memCaption, &QPlainTextEdit::textChanged, this, [this] {
        // The memo holds at most 255 characters.
        const QString t = ui_.memCaption->toPlainText();
        if (t.size() > 255) {
            // setPlainText emits textChanged, so without the blocker this slot would be entered
            // again for its own cut. A text of 300 characters loses its last 45. The cursor is
            // moved to the end because setPlainText leaves it at the start.
            QSignalBlocker block(ui_.memCaption);
            ui_.memCaption->setPlainText(t.left(255));
            ui_.memCaption->moveCursor(QTextCursor::End);
        }
    });
}

void TMediaPropertyEditors::connectNumbers() {
    for (TEditBoxConv* box : {ui_.edtPicSizeHor, ui_.edtPicSizeVer, ui_.edtPicPosHor, ui_.edtPicPosVer}) {
        // The boxes report a bad range through a callback rather than a message of their own. It
        // captures a plain this and is not bound to the object's life as the connections are, so
        // this object must live as long as the boxes can report.
        box->onRangeError = [this](const std::string& title, const std::string& text) {
            page_.ctx.prompt->titledMessage(title, MessageKind::Error, text);
        };
    }
    for (TEditBoxConv* box : {ui_.edtPicSizeHor, ui_.edtPicSizeVer})
        connect(box, &TEditBoxConv::applied, this, [this, box] { edtPicSizeApply(box); });
    for (TEditBoxConv* box : {ui_.edtPicPosHor, ui_.edtPicPosVer})
        connect(box, &TEditBoxConv::applied, this, [this, box] { edtPicPosApply(box); });
    // Track bars and spin edits report every change; values put in by code
    // are told apart by page_.filling.
    connect(ui_.trkShowSpeed, &QSlider::valueChanged, this,
            [this](int v) { numberChanged(&TPicData::ShowSpeed, v); });
    connect(ui_.trkFloatSpeed, &QSlider::valueChanged, this,
            [this](int v) { numberChanged(&TPicData::FloatSpeed, v); });
    connect(ui_.spePicInterval, &QSpinBox::valueChanged, this,
            [this](int v) { numberChanged(&TPicData::PicInterval, v); });
    connect(ui_.speRepeatTimes, &QSpinBox::valueChanged, this,
            [this](int v) { numberChanged(&TPicData::RepeatTimes, v); });
}

// Only watches: the memo still gets the event, because the base class returns false. The key press
// is noted before the memo has handled it, so the text read at this point would still be the old
// one.
bool TMediaPropertyEditors::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui_.memCaption) {
        if (event->type() == QEvent::KeyPress) memCaptionKeyDown();
        if (event->type() == QEvent::FocusOut) memCaptionExit();
    }
    return QObject::eventFilter(watched, event);
}

// ============================================================ helpers

QWidget* TMediaPropertyEditors::editorsBox() const {
    // Where the policy wants no panel, the caller gets the tab widget alone, without the tab rows
    // above it.
    return page_.policy.editorsInPanel ? ui_.panPicProperty : ui_.tabPicProperty;
}

bool TMediaPropertyEditors::pageShown(QWidget* p) const {
    // Tells whether the page's tab is offered, not whether it is the one in front. A page that is
    // not in the tab widget has index -1 and counts as not shown.
    return ui_.tabPicProperty->isTabVisible(ui_.tabPicProperty->indexOf(p));
}

void TMediaPropertyEditors::setWidgetsEnabled(std::initializer_list<QWidget*> widgets, bool on) {
    for (QWidget* w : widgets) w->setEnabled(on);
}

// cbxPicSize is left out on purpose: it must stay usable, as it is the way to choose the
// user-defined size that enables these editors.
void TMediaPropertyEditors::enableSizeEditors(bool on) {
    setWidgetsEnabled({ui_.edtPicSizeHor, ui_.edtPicSizeVer, ui_.cbxPicSizeRef, ui_.labPicSizeHor1,
                       ui_.labPicSizeHor2, ui_.labPicSizeVer1, ui_.labPicSizeVer2},
                      on);
}

// cbxPicPos stays enabled for the same reason as cbxPicSize does in enableSizeEditors.
void TMediaPropertyEditors::enablePositionEditors(bool on) {
    setWidgetsEnabled({ui_.edtPicPosHor, ui_.edtPicPosVer, ui_.labPicPosHor1, ui_.labPicPosHor2, ui_.labPicPosVer1,
                       ui_.labPicPosVer2},
                      on);
}

void TMediaPropertyEditors::enableFloatSpeed(bool on) {
    setWidgetsEnabled({ui_.trkFloatSpeed, ui_.labPicFloatFast, ui_.labPicFloatSlow}, on);
}

// Parses the box's text into value. On false the user has already seen the message, so callers
// just return, before any record is written.
bool TMediaPropertyEditors::boxNumber(TEditBoxConv* box, float& value) {
    if (me::numberOfText(box->text(), value)) return true;
    page_.ctx.prompt->message(MessageKind::Error,
                              "'" + box->text().toStdString() + "' is not a valid floating point value");
    return false;
}

// ============================================================ load and clear

void TMediaPropertyEditors::SetPagesForKinds(bool pictures, bool movies) {
    // Caption, Size and Position apply to both kinds and are not touched here. A picture thus
    // shows six tabs and a movie five; with both flags set all eight are shown, with neither only
    // the three common ones.
    auto show = [this](QWidget* p, bool on) {
        const int i = ui_.tabPicProperty->indexOf(p);
        // The change goes through the tab rows instead of the tab widget, and only when the state
        // differs, so selecting another record of the same kind leaves the tabs alone.
        if (ui_.tabPicProperty->isTabVisible(i) != on) ui_.tabPicPropertyRows->setPageVisible(i, on);
    };
    const TMaskShapeControls& masks = page_.masks->controls();
    for (QWidget* p : {masks.pgePicMask, ui_.pgePicEffects, ui_.pgePicMisc}) show(p, pictures);
    for (QWidget* p : {masks.pgePicShape, ui_.pgePicVideo}) show(p, movies);
}

// The editors are disabled first and enabled again only for the user-defined kind, so no state is
// left over from the record shown before. The numbers are filled in either case. Expects to run
// inside page_.quietly, since the apply handlers of the boxes test page_.filling.
void TMediaPropertyEditors::loadLayout(const TPicData& r) {
    enableSizeEditors(false);
    ui_.edtPicSizeHor->setText(me::formatPercent(r.PicSizeHor));
    ui_.edtPicSizeVer->setText(me::formatPercent(r.PicSizeVer));
    ui_.cbxPicSize->setCurrentIndex(me::picSizeIndex(r.PicSize));
    if (r.PicSize == psUser) enableSizeEditors(true);
    ui_.cbxPicSizeRef->setCurrentIndex(me::picSizeRefIndex(r.PicSizeRef));
    enablePositionEditors(false);
    ui_.edtPicPosHor->setText(me::formatPercent(r.PicPosHor));
    ui_.edtPicPosVer->setText(me::formatPercent(r.PicPosVer));
    ui_.cbxPicPos->setCurrentIndex(me::picPosIndex(r.PicPos));
    if (r.PicPos == poUser) enablePositionEditors(true);
}

// setValue on the sliders and the spin box emits valueChanged, which leads to numberChanged. Call
// this only while page_.filling holds, or loading one record could write its values to the
// selection.
void TMediaPropertyEditors::loadTiming(const TPicData& r) {
    // Effects.
    ui_.cbxShowInStyle->setCurrentIndex(me::styleIndex(r.ShowInStyle));
    ui_.cbxShowOutStyle->setCurrentIndex(me::styleIndex(r.ShowOutStyle));
    ui_.trkShowSpeed->setValue(r.ShowSpeed);
    // Misc.
    ui_.chkClsBeforeNext->setChecked(r.IsClsBeforeNext);
    ui_.spePicInterval->setValue(r.PicInterval);
    ui_.chkPicFloat->setChecked(r.IsPicFloat);
    ui_.trkFloatSpeed->setValue(r.FloatSpeed);
    enableFloatSpeed(r.IsPicFloat);
}

void TMediaPropertyEditors::loadCaption(const TPicData& r) {
    // This emits textChanged, so a longer caption is cut to 255 characters in the memo. The record
    // keeps its full text unless Apply writes the memo back.
    ui_.memCaption->setPlainText(
        QString::fromStdString(r.Caption).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // Freshly loaded text is not a pending edit; left enabled, Apply would run on the next loss of
    // focus and write this caption to the selected records.
    ui_.btnApplyCap->setEnabled(false);
    // The next font dialog, and the next added media, start from this
    // record's font.
    page_.state.dlgFont = r.CapFont;
    ui_.cbxCapPos->setCurrentIndex(me::capPosIndex(r.CapPos));
}

void TMediaPropertyEditors::LoadMediaEditors(const TPicData& r) {
    // In run mode the editors keep what they last showed.
    if (page_.state.RunMode) return;
    page_.quietly([&] {
        const bool movie = r.MediaStyle == project::kMediaVideo;
        // The tabs are set for this one record's kind, so exactly one of the two flags is true.
        SetPagesForKinds(!movie, movie);
        loadLayout(r);
        page_.masks->loadMask(r);
        loadTiming(r);
        page_.masks->loadShape(r);
        // Video/Flash.
        ui_.chkClsBeforeNext1->setChecked(r.IsClsBeforeNext);
        ui_.speRepeatTimes->setValue(r.RepeatTimes);
        ui_.chkSuspendBgMusic->setChecked(r.IsSuspendBgMusic);
        ui_.chkFlashMouse->setChecked(r.IsFlashMouse);
        loadCaption(r);
    });
}

// Row -1 leaves a combo box blank. The sliders and spin boxes have no blank state and go to fixed
// values instead, which emits valueChanged; hence the call inside page_.quietly in
// ClearMediaEditors.
void TMediaPropertyEditors::clearEditors() {
    ui_.memCaption->clear();
    ui_.btnApplyCap->setEnabled(false);
    for (QComboBox* c : {ui_.cbxCapPos, ui_.cbxPicSize, ui_.cbxPicSizeRef, ui_.cbxPicPos}) c->setCurrentIndex(-1);
    for (TEditBoxConv* e : {ui_.edtPicSizeHor, ui_.edtPicSizeVer, ui_.edtPicPosHor, ui_.edtPicPosVer}) e->clear();
    enableSizeEditors(false);
    enablePositionEditors(false);
    page_.masks->clear();
    ui_.cbxShowInStyle->setCurrentIndex(-1);
    ui_.cbxShowOutStyle->setCurrentIndex(-1);
    ui_.trkShowSpeed->setValue(1);
    ui_.trkFloatSpeed->setValue(1);
    enableFloatSpeed(true);
    ui_.spePicInterval->setValue(0);
    ui_.speRepeatTimes->setValue(1);
    ui_.chkSuspendBgMusic->setChecked(true);
    ui_.chkFlashMouse->setChecked(false);
}

void TMediaPropertyEditors::ClearMediaEditors() {
    if (page_.state.RunMode) return;
    page_.quietly([&] { clearEditors(); });
    page_.preview->showNothing();
}

// ============================================================ caption

void TMediaPropertyEditors::memCaptionKeyDown() {
    ui_.btnApplyCap->setEnabled(true);
    page_.setModified();
}

void TMediaPropertyEditors::memCaptionExit() {
    // The test keeps a visit without typing from writing. With several records selected it would
    // otherwise give them all the caption in the memo.
    if (ui_.btnApplyCap->isEnabled()) btnApplyCapClick();
}

// Writes the memo's text to the selected records. With an empty list the typed text is dropped;
// with records but no selection it stays in the memo and Apply stays enabled, so the user can
// select a record and try again. There is no setModified here because memCaptionKeyDown calls it
// as the user types.
void TMediaPropertyEditors::btnApplyCapClick() {
    TMediaList& list = *page_.list;
    if (list.empty()) {
        page_.quietly([&] { ui_.cbxCapPos->setCurrentIndex(-1); });
        ui_.memCaption->clear();
        ui_.btnApplyCap->setEnabled(false);
        return;
    }
    if (list.selectedRows().empty()) {
        page_.ctx.prompt->message(MessageKind::Information, kSelectMedia);
        return;
    }
    const std::string text = memoText(ui_.memCaption);
    list.forSelected([&](TPicData& r) { r.Caption = text; });
    ui_.btnApplyCap->setEnabled(false);
    // The preview shows a single record, so it follows the change only when one is selected.
    if (list.oneSelected()) {
        page_.preview->pic().SetCaption(me::captionLines(text));
        // The flags of Adjust vary with the change: the first two are set for caption text and
        // font, the first alone for the caption's position, the third for the media's position and
        // the fourth for its size.
        page_.preview->pic().Adjust(true, true, false, false);
    }
}

// Here dlgFont is both the font the dialog starts from and, after a choice, the one remembered for
// the next time. loadCaption sets it anew from each record it loads.
void TMediaPropertyEditors::btnCapFontClick() {
    TMediaList& list = *page_.list;
    if (list.empty()) return;
    if (list.selectedRows().empty()) {
        page_.ctx.prompt->message(MessageKind::Information, kSelectMedia);
        return;
    }
    TMediaPageState& state = page_.state;
    // A missing font chooser has the same effect as a cancelled dialog: no font, and neither the
    // records nor dlgFont change.
    const std::optional<gfx::Font> chosen = state.fontChooser ? state.fontChooser(state.dlgFont) : std::nullopt;
    if (!chosen) return;
    state.dlgFont = *chosen;
    list.forSelected([&](TPicData& r) { r.CapFont = *chosen; });
    page_.setModified();
    if (list.oneSelected()) {
        page_.preview->pic().SetCapFont(*chosen);
        page_.preview->pic().Adjust(true, true, false, false);
    }
}

void TMediaPropertyEditors::cbxCapPosClick() {
    // mayWrite comes before anything is read or written; when it refuses, records, preview and
    // modified mark stay as they are.
    if (!page_.list->mayWrite({ui_.cbxCapPos}, page_.policy.editorsAskForSelection)) return;
    const TCapPos v = me::capPosOfIndex(ui_.cbxCapPos->currentIndex());
    page_.list->forSelected([&](TPicData& r) { r.CapPos = v; });
    if (page_.list->oneSelected()) {
        page_.preview->pic().SetCapPos(v);
        page_.preview->pic().Adjust(true, false, false, false);
    }
    page_.setModified();
}

// ============================================================ size and position

void TMediaPropertyEditors::cbxPicSizeClick() {
    if (!page_.list->mayWrite({ui_.cbxPicSize}, page_.policy.editorsAskForSelection)) return;
    const TPicSize v = me::picSizeOfIndex(ui_.cbxPicSize->currentIndex());
    page_.list->forSelected([&](TPicData& r) { r.PicSize = v; });
    // Enabled or disabled for the new choice whatever the number of selected records, unlike the
    // preview, which needs exactly one.
    enableSizeEditors(v == psUser);
    if (page_.list->oneSelected()) {
        page_.preview->pic().SetPicSize(v);
        page_.preview->pic().Adjust(false, false, false, true);
        page_.preview->repaint();
    }
    page_.setModified();
}

// Serves width and height; which one is told by comparing the box's address. PicSize itself is
// left alone, so the number is stored even in a selected record whose size is of another kind.
void TMediaPropertyEditors::edtPicSizeApply(TEditBoxConv* box) {
    if (page_.filling) return;
    if (!page_.list->mayWrite({ui_.cbxPicSize}, page_.policy.editorsAskForSelection)) return;
    float v = 0;
    if (!boxNumber(box, v)) return;
    const bool hor = box == ui_.edtPicSizeHor;
    // The conditional yields the field itself, not a copy, so the assignment goes to the chosen
    // member of the record.
    page_.list->forSelected([&](TPicData& r) { (hor ? r.PicSizeHor : r.PicSizeVer) = v; });
    if (page_.list->oneSelected()) {
        TCustomTrPic& pic = page_.preview->pic();
        if (hor)
            pic.SetPicSizeHor(v);
        else
            pic.SetPicSizeVer(v);
        pic.Adjust(false, false, false, true);
        page_.preview->repaint();
    }
    page_.setModified();
}

void TMediaPropertyEditors::cbxPicSizeRefClick() {
    if (!page_.list->mayWrite({ui_.cbxPicSizeRef}, page_.policy.editorsAskForSelection)) return;
    const TPicSizeRef v = me::picSizeRefOfIndex(ui_.cbxPicSizeRef->currentIndex());
    page_.list->forSelected([&](TPicData& r) { r.PicSizeRef = v; });
    if (page_.list->oneSelected()) {
        page_.preview->pic().SetPicSizeRef(v);
        page_.preview->pic().Adjust(false, false, false, true);
        page_.preview->repaint();
    }
    page_.setModified();
}

void TMediaPropertyEditors::cbxPicPosClick() {
    if (!page_.list->mayWrite({ui_.cbxPicPos}, page_.policy.editorsAskForSelection)) return;
    const TPicPos v = me::picPosOfIndex(ui_.cbxPicPos->currentIndex());
    page_.list->forSelected([&](TPicData& r) { r.PicPos = v; });
    // Both poUser and poCurrent use the position numbers as editable values here, so both enable
    // the boxes.
    enablePositionEditors(v == poUser || v == poCurrent);
    if (page_.list->oneSelected()) {
        page_.preview->pic().SetPicPos(v);
        page_.preview->pic().Adjust(false, false, true, false);
        page_.preview->repaint();
    }
    page_.setModified();
}

void TMediaPropertyEditors::edtPicPosApply(TEditBoxConv* box) {
    if (page_.filling) return;
    if (!page_.list->mayWrite({ui_.cbxPicPos}, page_.policy.editorsAskForSelection)) return;
    // A number above 100 set other than by typing is taken as 100.
    float v = 0;
    if (me::numberOfText(box->text(), v) && v > 100) {
        // Without the blocker the corrected text could come back as another change of the box. An
        // entry of 250 becomes "100.00" here, and boxNumber below reads the text again, so 100 is
        // what reaches the records.
        QSignalBlocker block(box);
        box->setText(QStringLiteral("100.00"));
    }
    if (!boxNumber(box, v)) return;
    const bool hor = box == ui_.edtPicPosHor;
    // The records keep their kind of position ("Prepicture Stop" stays).
    page_.list->forSelected([&](TPicData& r) { (hor ? r.PicPosHor : r.PicPosVer) = v; });
    if (page_.list->oneSelected()) {
        TCustomTrPic& pic = page_.preview->pic();
        // Only the preview is switched to poUser, so that it shows the media at the numbers just
        // entered whatever kind of position the record has.
        pic.SetPicPos(poUser);
        if (hor)
            pic.SetPicPosHor(v);
        else
            pic.SetPicPosVer(v);
        pic.Adjust(false, false, true, false);
        page_.preview->repaint();
    }
    page_.setModified();
}

// ============================================================ effects, misc., video

void TMediaPropertyEditors::cbxShowStyleClick(QComboBox* box) {
    if (!page_.list->mayWrite({box}, page_.policy.editorsAskForSelection)) return;
    const int v = me::styleOfIndex(box->currentIndex());
    const bool in = box == ui_.cbxShowInStyle;
    page_.list->forSelected([&](TPicData& r) { (in ? r.ShowInStyle : r.ShowOutStyle) = v; });
    page_.setModified();
}

void TMediaPropertyEditors::numberChanged(int TPicData::*field, int value) {
    // page_.filling is tested first, so that values set by code return before mayWrite is asked at
    // all.
    if (page_.filling || !page_.list->mayWrite({})) return;
    if (page_.list->forSelected([&](TPicData& r) { r.*field = value; })) page_.setModified();
}

// The policy's question about the selection applies only to the box on the Misc page; for its twin
// on the Video/Flash page asks is false whatever the policy says.
void TMediaPropertyEditors::chkClsBeforeNextClick(QCheckBox* box) {
    const bool asks = page_.policy.editorsAskForSelection && box == ui_.chkClsBeforeNext;
    if (!page_.list->mayWrite({}, asks)) return;
    const bool v = box->isChecked();
    if (page_.list->forSelected([&](TPicData& r) { r.IsClsBeforeNext = v; })) page_.setModified();
}

// Reads the state the box already has after the click, so dropFloat can set the box and then call
// this. The speed editors follow the box even if mayWrite then refuses.
void TMediaPropertyEditors::chkPicFloatClick() {
    const bool on = ui_.chkPicFloat->isChecked();
    enableFloatSpeed(on);
    if (!page_.list->mayWrite({})) return;
    if (page_.list->forSelected([&](TPicData& r) { r.IsPicFloat = on; })) page_.setModified();
    // A floating picture carries no mask.
    if (on && page_.masks->chosen(true)) page_.masks->chooseNone(true);
}

void TMediaPropertyEditors::chkSuspendBgMusicClick() {
    if (!page_.list->mayWrite({})) return;
    const bool v = ui_.chkSuspendBgMusic->isChecked();
    if (page_.list->forSelected([&](TPicData& r) { r.IsSuspendBgMusic = v; })) page_.setModified();
}

// The movie's counterpart of chkPicFloatClick: chosen and chooseNone take false for the shape of a
// movie and true for the mask of a picture.
void TMediaPropertyEditors::chkFlashMouseClick() {
    if (!page_.list->mayWrite({})) return;
    const bool on = ui_.chkFlashMouse->isChecked();
    if (page_.list->forSelected([&](TPicData& r) { r.IsFlashMouse = on; })) page_.setModified();
    // A movie the user controls with the mouse keeps its whole window.
    if (on && page_.masks->chosen(false)) page_.masks->chooseNone(false);
}

// Changes the widgets only. The records keep IsPicFloat; use dropFloat where they must change too.
void TMediaPropertyEditors::uncheckFloat() {
    page_.quietly([&] { ui_.chkPicFloat->setChecked(false); });
    enableFloatSpeed(false);
}

void TMediaPropertyEditors::uncheckFlashMouse() {
    page_.quietly([&] { ui_.chkFlashMouse->setChecked(false); });
}

// Does what a user's click on a checked box would do, records included. The handler is called by
// hand because setChecked does not emit clicked. With the box already off it does nothing, so no
// record is written needlessly.
void TMediaPropertyEditors::dropFloat() {
    if (!ui_.chkPicFloat->isChecked()) return;
    ui_.chkPicFloat->setChecked(false);
    chkPicFloatClick();
}

// Like dropFloat, for the mouse control of a Flash movie: a checked box is cleared first and the
// handler then writes the cleared state.
void TMediaPropertyEditors::dropFlashMouse() {
    if (!ui_.chkFlashMouse->isChecked()) return;
    ui_.chkFlashMouse->setChecked(false);
    chkFlashMouseClick();
}

// ============================================================ changes made in the preview

void TMediaPropertyEditors::sizeFromPreview(TPicData& r) {
    const TCustomTrPic& pic = page_.preview->pic();
    r.PicSize = psUser;
    r.PicSizeHor = pic.PicSizeHor();
    r.PicSizeVer = pic.PicSizeVer();
    ui_.cbxPicSize->setCurrentIndex(me::picSizeIndex(psUser));
    ui_.edtPicSizeHor->setText(me::formatPercent(r.PicSizeHor));
    ui_.edtPicSizeVer->setText(me::formatPercent(r.PicSizeVer));
    enableSizeEditors(true);
}

void TMediaPropertyEditors::positionFromPreview(TPicData& r) {
    const TCustomTrPic& pic = page_.preview->pic();
    // poCurrent survives a move, as it does when a number is typed; any other kind becomes poUser,
    // since the media no longer stands where that kind would put it. The numbers are stored in
    // both cases.
    if (r.PicPos != poUser && r.PicPos != poCurrent) {
        r.PicPos = poUser;
        ui_.cbxPicPos->setCurrentIndex(me::picPosIndex(poUser));
    }
    r.PicPosHor = pic.PicPosHor();
    r.PicPosVer = pic.PicPosVer();
    ui_.edtPicPosHor->setText(me::formatPercent(r.PicPosHor));
    ui_.edtPicPosVer->setText(me::formatPercent(r.PicPosVer));
    enablePositionEditors(true);
}

// The caption page has no boxes for the two numbers, so only the combo shows that the position is
// now the user's own.
void TMediaPropertyEditors::captionFromPreview(TPicData& r) {
    const TCustomTrPic& pic = page_.preview->pic();
    r.CapPos = cpUser;
    r.CapPosHor = pic.CapPosHor();
    r.CapPosVer = pic.CapPosVer();
    ui_.cbxCapPos->setCurrentIndex(me::capPosIndex(cpUser));
}

// Takes over what the user did with the mouse in the preview; src tells which part was dragged.
// With no record to receive the change it ends early and leaves the page unmodified.
void TMediaPropertyEditors::trpWinPreviewAdjustPicComplete(int src) {
    if (page_.list->empty()) {
        page_.quietly([&] { ui_.cbxCapPos->setCurrentIndex(-1); });
        return;
    }
    const std::vector<TPicData*> records = page_.list->selectedRecords();
    if (records.empty()) {
        page_.ctx.prompt->message(MessageKind::Information, page_.policy.noSelectionPreviewMessage);
        return;
    }
    // Only the first selected record takes the change, even when several are selected; the
    // editors' own handlers write to the whole selection.
    TPicData& r = *records.front();
    page_.quietly([&] {
        // Handles 0 to 7 resize, which moves too; 8 is the media moved, 9 the caption.
        if (src >= 0 && src <= 7) sizeFromPreview(r);
        if (src >= 0 && src <= 8) positionFromPreview(r);
        if (src == 9) captionFromPreview(r);
    });
    page_.setModified();
}

}  // namespace qv::designer
