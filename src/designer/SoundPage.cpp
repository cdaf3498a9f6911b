/*
 * Lets the user build the project's list of sounds, preview the selected one and choose how the
 * finished saver plays them. Edits go straight into ctx_.doc (Sounds and Config) and the tree is
 * rebuilt from it, so a row number in lstSound doubles as an index into Sounds. Selecting a row
 * opens its file in mdaPlay, the play button starts or pauses it, and timPlaySnd polls the player
 * to move the bar and notice the end. Code that closes the player must therefore leave the timer,
 * glyph, button and bar in step with it.
 */
#include "designer/SoundPage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <optional>

#include "designer/Named.h"
#include "media/qt/QtMediaPlayer.h"

namespace qv::designer {

namespace {
// Pairs of a label and its patterns, each part closed by a bar. A new sound type has to go into
// the "All" pair, in both its label and its patterns, as well as into a pair of its own.
constexpr const char* kSoundFilter =
    "All (*.mp3;*.wav;*.mid;*.midi;*.rmi)|*.mp3;*.wav;*.mid;*.midi;*.rmi|MP3 files (*.mp3)|*.mp3|Wave files "
    "(*.wav)|*.wav|MIDI files (*.mid;*.midi;*.rmi)|*.mid;*.midi;*.rmi|";
constexpr const char* kBadSoundMessage = "Unknown file type or corrupted file.";
// Upper limit, in milliseconds, on how long a click on Play waits for the player to report that it
// is playing.
constexpr int kPlayWaitMs = 1000;

using media::TMPModes;
}  // namespace

// The order matters: the build functions and the timer set the pointers that the connect functions
// use, and showProject touches the controls and the timer, so it comes last. A null player is fine
// here, because it is only made when player() is first called.
TSoundPage::TSoundPage(DesignerContext& ctx, std::unique_ptr<media::MediaPlayer> player, QWidget* parent)
    : TWizardPage(ctx, QStringLiteral("pgeSound"), parent), mdaPlay(std::move(player)) {
    auto* root = new QVBoxLayout(this);
    root->addLayout(buildToolBar());
    root->addWidget(buildList(), 1);
    root->addWidget(buildOptions());
    timPlaySnd = named(new QTimer(this), "timPlaySnd");
    timPlaySnd->setInterval(100);
    connectList();
    connectOptions();
    showProject();
}

// The buttons are created without a parent. They become children of the page when the constructor
// adds this layout to the root layout, and from then on the page owns them.
QHBoxLayout* TSoundPage::buildToolBar() {
    auto* tools = new QHBoxLayout;
    auto tool = [&](const char* name, const char* hint, QStyle::StandardPixmap icon) {
        auto* b = named(new QToolButton, name);
        b->setToolTip(QString::fromLatin1(hint));
        b->setIcon(style()->standardIcon(icon));
        b->setAutoRaise(true);
        tools->addWidget(b);
        return b;
    };
    btnOpenSnd = tool("btnOpenSnd", "Add sound files", QStyle::SP_DialogOpenButton);
    btnDeleteAllSnd = tool("btnDeleteAllSnd", "Delete all sound files", QStyle::SP_DialogDiscardButton);
    btnDeleteSnd = tool("btnDeleteSnd", "Delete a sound file", QStyle::SP_TrashIcon);
    btnMoveSndUp = tool("btnMoveSndUp", "Move a sound file up", QStyle::SP_ArrowUp);
    btnMoveSndDown = tool("btnMoveSndDown", "Move a sound file down", QStyle::SP_ArrowDown);
    auto* separator = new QFrame;
    separator->setFrameShape(QFrame::VLine);
    tools->addWidget(separator);
    btnPlaySnd = tool("btnPlaySnd", "Play sound files", QStyle::SP_MediaPlay);
    trkPlaySoundProgress = named(new QSlider(Qt::Horizontal), "trkPlaySoundProgress");
    // The bar counts in percent of the sound's length, not in time, so the timer and the release
    // handler both convert with a factor of 100.
    trkPlaySoundProgress->setRange(0, 100);
    trkPlaySoundProgress->setPageStep(10);
    tools->addWidget(trkPlaySoundProgress, 1);
    return tools;
}

QTreeWidget* TSoundPage::buildList() {
    lstSound = named(new QTreeWidget, "lstSound");
    lstSound->setColumnCount(2);
    lstSound->setHeaderLabels({QStringLiteral("FileName"), QStringLiteral("FilePath")});
    lstSound->setRootIsDecorated(false);
    lstSound->setSelectionMode(QAbstractItemView::SingleSelection);
    lstSound->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstSound->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstSound->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    return lstSound;
}

// Builds the controls only. Which of them are enabled depends on the chosen play mode and is set
// by rbnSndPlayAllClick and rbnSndPlayOneClick.
QGroupBox* TSoundPage::buildOptions() {
    auto* settings = new QGroupBox(QStringLiteral("Sound settings"));
    auto* s = new QVBoxLayout(settings);
    rbnSndPlayAll = named(new QRadioButton(QStringLiteral("Play all sound files and order by...")), "rbnSndPlayAll");
    s->addWidget(rbnSndPlayAll);
    // The order choice is a group of its own below "play all".
    auto* orderPanel = new QWidget;
    auto* order = new QHBoxLayout(orderPanel);
    order->setContentsMargins(24, 0, 0, 0);
    rbnSndSequential = named(new QRadioButton(QStringLiteral("Sequential")), "rbnSndSequential");
    rbnSndRandomly = named(new QRadioButton(QStringLiteral("Randomly")), "rbnSndRandomly");
    order->addWidget(rbnSndSequential);
    order->addWidget(rbnSndRandomly);
    order->addStretch();
    s->addWidget(orderPanel);
    rbnSndPlayOne = named(new QRadioButton(QStringLiteral("Randomly select one file to play.")), "rbnSndPlayOne");
    s->addWidget(rbnSndPlayOne);
    // The two plays and the two orders are choices of one each; the order
    // buttons sit on a panel of their own, so the groups are made explicit
    // rather than left to the buttons' parents.
    auto* playGroup = new QButtonGroup(this);
    playGroup->addButton(rbnSndPlayAll);
    playGroup->addButton(rbnSndPlayOne);
    auto* orderGroup = new QButtonGroup(this);
    orderGroup->addButton(rbnSndSequential);
    orderGroup->addButton(rbnSndRandomly);
    chkSndLoopOne = named(new QCheckBox(QStringLiteral("Play it until the screen saver exit ")), "chkSndLoopOne");
    auto* loopRow = new QHBoxLayout;
    loopRow->setContentsMargins(24, 0, 0, 0);
    loopRow->addWidget(chkSndLoopOne);
    s->addLayout(loopRow);
    chkSndMute = named(new QCheckBox(QStringLiteral("Mute sounds.")), "chkSndMute");
    s->addWidget(chkSndMute);
    return settings;
}

void TSoundPage::connectList() {
    connect(btnOpenSnd, &QToolButton::clicked, this, [this] { btnOpenSndClick(); });
    connect(btnDeleteAllSnd, &QToolButton::clicked, this, [this] { btnDeleteAllSndClick(); });
    connect(btnDeleteSnd, &QToolButton::clicked, this, [this] { btnDeleteSndClick(); });
    connect(btnMoveSndUp, &QToolButton::clicked, this, [this] { btnMoveSndUpClick(); });
    connect(btnMoveSndDown, &QToolButton::clicked, this, [this] { btnMoveSndDownClick(); });
    connect(btnPlaySnd, &QToolButton::clicked, this, [this] { btnPlaySndClick(); });
    connect(lstSound, &QTreeWidget::itemSelectionChanged, this, [this] { lstSoundSelectItem(); });
    connect(timPlaySnd, &QTimer::timeout, this, [this] { timPlaySndTimer(); });
    connect(trkPlaySoundProgress, &QSlider::sliderPressed, this, [this] { trkPlaySoundProgressPressed(); });
    connect(trkPlaySoundProgress, &QSlider::sliderReleased, this, [this] { trkPlaySoundProgressReleased(); });
}

// Uses clicked rather than toggled, because setChecked does not emit clicked: showProject can set
// the controls without these handlers writing to the project or marking it modified.
void TSoundPage::connectOptions() {
    connect(rbnSndPlayAll, &QRadioButton::clicked, this, [this] { rbnSndPlayAllClick(); });
    connect(rbnSndPlayOne, &QRadioButton::clicked, this, [this] { rbnSndPlayOneClick(); });
    // Ties a button to one bool of the configuration. A radio button passes the fixed value it
    // stands for, so Randomly stores true and Sequential false in the same field; a check box
    // passes nullopt and stores its new checked state.
    auto option = [this](QAbstractButton* control, bool project::TSSConfig::*field, std::optional<bool> value) {
        connect(control, &QAbstractButton::clicked, this, [this, field, value](bool on) {
            ctx_.doc.Config.*field = value.value_or(on);
            setModified();
        });
    };
    option(rbnSndSequential, &project::TSSConfig::IsSndRamOrder, false);
    option(rbnSndRandomly, &project::TSSConfig::IsSndRamOrder, true);
    option(chkSndLoopOne, &project::TSSConfig::IsSndLoopOne, std::nullopt);
    option(chkSndMute, &project::TSSConfig::IsSndMute, std::nullopt);
}

// The timer is a child object and is deleted by the base class, after mdaPlay is already gone, so
// it is stopped here, before the player is closed.
TSoundPage::~TSoundPage() {
    timPlaySnd->stop();
    closePlayer();
}

// The glyph shows what the next click will do: pause while a sound plays, play otherwise. The flag
// is kept beside the icon so that showsPauseGlyph can answer without comparing icons.
void TSoundPage::showGlyph(bool pause) {
    pauseGlyph_ = pause;
    btnPlaySnd->setIcon(style()->standardIcon(pause ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
}

media::MediaPlayer& TSoundPage::player() {
    // The multimedia backend takes a noticeable part of a second to start
    // (audio server, device list): made on the first play, not at start-up.
    if (!mdaPlay) mdaPlay = std::make_unique<media::qt::QtMediaPlayer>();
    return *mdaPlay;
}

// Looks at mdaPlay directly instead of calling player(), so that building, loading, leaving or
// destroying the page never starts the multimedia backend just to close it.
void TSoundPage::closePlayer() {
    if (mdaPlay && mdaPlay->Mode() != TMPModes::mpNotReady) (void)mdaPlay->Close();
}

void TSoundPage::resetPlayer() {
    timPlaySnd->stop();
    closePlayer();
    if (mdaPlay) mdaPlay->SetFileName({});
    btnPlaySnd->setEnabled(false);
    showGlyph(false);
    trkPlaySoundProgress->setEnabled(false);
    trkPlaySoundProgress->setValue(0);
}

// Adds the rows in the order of Sounds, which keeps row and index equal; call it after each change
// to that list. Clearing the tree also drops the selection, and with the signals blocked
// lstSoundSelectItem does not hear of it, so callers reset the player or restore the selection
// themselves.
void TSoundPage::fillList() {
    const QSignalBlocker quiet(lstSound);
    lstSound->clear();
    for (const auto& s : ctx_.doc.Sounds)
        lstSound->addTopLevelItem(
            new QTreeWidgetItem({QString::fromStdString(s.Name), QString::fromStdString(s.Folder)}));
}

void TSoundPage::loadFromProject() { showProject(); }

void TSoundPage::showProject() {
    resetPlayer();
    const project::TSSConfig& c = ctx_.doc.Config;
    // Choosing a radio button runs its handler, so the enabling follows;
    // Modified is the loader's business.
    const bool modified = ctx_.doc.Modified;
    if (c.IsSndPlayAll) {
        rbnSndPlayAll->setChecked(true);
        rbnSndPlayAllClick();
    } else {
        rbnSndPlayOne->setChecked(true);
        rbnSndPlayOneClick();
    }
    (c.IsSndRamOrder ? rbnSndRandomly : rbnSndSequential)->setChecked(true);
    chkSndLoopOne->setChecked(c.IsSndLoopOne);
    chkSndMute->setChecked(c.IsSndMute);
    ctx_.doc.Modified = modified;
    fillList();
}

// Unlike resetPlayer this keeps the player's file name. Clearing the selection does call
// lstSoundSelectItem, which finds no row and returns early, so nothing is reopened; on return the
// user has to select a row again before Play is enabled.
void TSoundPage::leavePage() {
    timPlaySnd->stop();
    closePlayer();
    trkPlaySoundProgress->setEnabled(false);
    btnPlaySnd->setEnabled(false);
    showGlyph(false);
    lstSound->clearSelection();
}

// The order applies only when all files are played and the loop option only when one is, so each
// mode disables the other's controls. Their stored values are left alone and come back with the
// mode.
void TSoundPage::rbnSndPlayAllClick() {
    ctx_.doc.Config.IsSndPlayAll = true;
    chkSndLoopOne->setEnabled(false);
    rbnSndSequential->setEnabled(true);
    rbnSndRandomly->setEnabled(true);
    setModified();
}

void TSoundPage::rbnSndPlayOneClick() {
    ctx_.doc.Config.IsSndPlayAll = false;
    rbnSndSequential->setEnabled(false);
    rbnSndRandomly->setEnabled(false);
    chkSndLoopOne->setEnabled(true);
    setModified();
}

// Gives -1 when nothing is selected. The list allows a single selection, so the first item is the
// only one.
int TSoundPage::selectedRow() const {
    const auto items = lstSound->selectedItems();
    return items.isEmpty() ? -1 : lstSound->indexOfTopLevelItem(items.front());
}

// The row must exist: topLevelItem returns null for one out of range, and the result is
// dereferenced. Unless the caller blocks the list's signals, a changed selection runs
// lstSoundSelectItem and so opens the file.
void TSoundPage::selectRow(int row) {
    lstSound->setCurrentItem(lstSound->topLevelItem(row));
    lstSound->topLevelItem(row)->setSelected(true);
}

std::string TSoundPage::selectedPath() const {
    const int row = selectedRow();
    return row < 0 ? std::string() : ctx_.doc.Sounds[static_cast<std::size_t>(row)].path();
}

void TSoundPage::btnOpenSndClick() {
    if (!ctx_.prompt) return;
    FileDialogRequest rq;
    rq.mode = FileDialogRequest::Mode::Open;
    rq.filter = kSoundFilter;
    rq.mustExist = true;
    rq.multiSelect = true;
    const auto files = ctx_.prompt->chooseFiles(rq);
    // A cancelled dialog yields no files, and the project stays unmodified.
    if (files.empty()) return;
    for (const auto& f : files) ctx_.doc.addSound(f);
    // Read before fillList, which drops the selection. The row is then selected again with signals
    // blocked, so that a preview already open or playing is not closed and reopened just because
    // files were added.
    const int selected = selectedRow();
    fillList();
    if (selected >= 0) {
        const QSignalBlocker quiet(lstSound);
        selectRow(selected);
    }
    setModified();
}

void TSoundPage::btnDeleteAllSndClick() {
    if (ctx_.doc.Sounds.empty() || !ctx_.prompt) return;
    if (!ctx_.prompt->ask("Are you sure you want to delete all sounds?", DefaultButton::No)) return;
    // The player lets go of its file before the list is emptied, and Play stays disabled, since no
    // row is left to select.
    resetPlayer();
    ctx_.doc.Sounds.clear();
    fillList();
    setModified();
}

void TSoundPage::btnDeleteSndClick() {
    // The row is read first because fillList clears the selection. No neighbour is selected
    // afterwards, which matches the disabled Play button that resetPlayer leaves behind.
    const int row = selectedRow();
    if (row < 0) return;
    resetPlayer();
    ctx_.doc.Sounds.erase(ctx_.doc.Sounds.begin() + row);
    fillList();
    setModified();
}

// Swaps the selected sound with its neighbour; delta is -1 for up and +1 for down. With three
// sounds, row 2 moved up swaps with row 1, while row 2 moved down would give 3 and is ignored, as
// is -1 from row 0.
void TSoundPage::moveSelected(int delta) {
    if (ctx_.doc.Sounds.empty()) return;
    const int row = selectedRow();
    if (row < 0) {
        if (ctx_.prompt) ctx_.prompt->message(MessageKind::Information, "You must select a sound file.");
        return;
    }
    const int other = row + delta;
    if (other < 0 || other >= static_cast<int>(ctx_.doc.Sounds.size())) return;
    std::swap(ctx_.doc.Sounds[static_cast<std::size_t>(row)], ctx_.doc.Sounds[static_cast<std::size_t>(other)]);
    {
        const QSignalBlocker quiet(lstSound);
        fillList();
    }
    selectRow(other);  // the selection handler opens the moved sound
    setModified();
}

void TSoundPage::btnMoveSndUpClick() { moveSelected(-1); }
void TSoundPage::btnMoveSndDownClick() { moveSelected(+1); }

// Prepares the selected file for preview. The old file is closed before the new name is set, and
// Play is enabled only if Open succeeds; on failure the row stays selected with Play disabled. An
// empty selection only stops the timer.
void TSoundPage::lstSoundSelectItem() {
    timPlaySnd->stop();
    if (selectedRow() < 0) return;
    lstSound->viewport()->update();
    showGlyph(false);
    btnPlaySnd->setEnabled(false);
    trkPlaySoundProgress->setEnabled(false);
    trkPlaySoundProgress->setValue(0);
    closePlayer();
    player().SetFileName(selectedPath());
    if (player().Open()) {
        btnPlaySnd->setEnabled(true);
    } else if (ctx_.prompt) {
        ctx_.prompt->message(MessageKind::Error, kBadSoundMessage);
    }
}

void TSoundPage::btnPlaySndClick() {
    if (selectedRow() < 0) return;
    // Forgets a drag left over from before, which would otherwise keep the timer from moving the
    // bar.
    progressDragging_ = false;
    switch (player().Mode()) {
        case TMPModes::mpOpen:
        case TMPModes::mpPaused: {
            (void)(player().Mode() == TMPModes::mpPaused ? player().Pause() : player().Play());
            // Handles events in slices of up to 20 ms until the player reports mpPlaying or the
            // limit is reached. The timer is started only after this wait, because a tick that met
            // mpStopped would take the sound for finished and close it.
            QElapsedTimer waited;
            waited.start();
            while (player().Mode() != TMPModes::mpPlaying && waited.elapsed() < kPlayWaitMs)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            showGlyph(true);
            trkPlaySoundProgress->setEnabled(true);
            timPlaySnd->start();
            return;
        }
        case TMPModes::mpPlaying:
            (void)player().Pause();
            showGlyph(false);
            timPlaySnd->stop();
            trkPlaySoundProgress->setEnabled(false);
            return;
        default: break;
    }
    // Reached in the remaining modes, for instance after timPlaySndTimer closed a finished sound:
    // that leaves Play enabled, so the next click opens the selected file afresh and plays it from
    // here.
    closePlayer();
    player().SetFileName(selectedPath());
    if (player().Open() && player().Play()) {
        showGlyph(true);
        btnPlaySnd->setEnabled(true);
        trkPlaySoundProgress->setEnabled(true);
        timPlaySnd->start();
        return;
    }
    showGlyph(false);
    btnPlaySnd->setEnabled(false);
    timPlaySnd->stop();
    trkPlaySoundProgress->setEnabled(false);
    {
        const QSignalBlocker quiet(lstSound);
        lstSound->clearSelection();
    }
    if (ctx_.prompt) ctx_.prompt->message(MessageKind::Error, kBadSoundMessage);
}

// Runs every 100 ms while a sound plays. At position 45000 of 180000 the bar goes to 45000 * 100 /
// 180000 = 25. While the user drags the handle the bar is left alone, but the end is still
// noticed.
void TSoundPage::timPlaySndTimer() {
    if (!mdaPlay || mdaPlay->Mode() == TMPModes::mpNotReady) return;
    const auto length = player().Length();
    const auto position = player().Position();
    // Some files report their length only once they play: a length of 0 is
    // not yet known, not the end. A player that stopped by itself has ended.
    const bool ended = (length > 0 && position == length) || player().Mode() == TMPModes::mpStopped;
    if (ended) {
        closePlayer();
        timPlaySnd->stop();
        showGlyph(false);
        trkPlaySoundProgress->setEnabled(false);
        trkPlaySoundProgress->setValue(0);
    } else if (!progressDragging_ && player().Mode() == TMPModes::mpPlaying && length > 0) {
        trkPlaySoundProgress->setValue(static_cast<int>(position * 100 / length));
    }
}

void TSoundPage::trkPlaySoundProgressPressed() { progressDragging_ = true; }

// Seeks only if the sound is playing; otherwise just the drag flag is cleared. The bar's
// percentage is turned back into a position: 25 with a length of 180000 gives 45000. A length
// still reported as 0 gives position 0.
void TSoundPage::trkPlaySoundProgressReleased() {
    if (player().Mode() == TMPModes::mpPlaying) {
        (void)player().Stop();
        player().SetPosition(player().Length() * trkPlaySoundProgress->value() / 100);
        (void)player().Play();
    }
    progressDragging_ = false;
}

}  // namespace qv::designer
