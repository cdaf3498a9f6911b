/*
 * Edits the mask and the shape of the selected media records, as two parallel sets of controls
 * between which a bool named mask chooses. In both preset lists entry 0 means none, entry 1 the
 * user's own file and entries from 2 up a supplied file. A choice is written to the selected
 * records first, then to the controls inside quietly, then to the preview if exactly one record is
 * selected, and the project is marked modified. loadMask and loadShape go the other way, from a
 * record to the controls. A mask excludes floating and a shape excludes mouse control, so choosing
 * one switches the other off.
 */
#include "designer/MaskShapeEditors.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <filesystem>

#include "designer/MediaEditing.h"
#include "designer/MediaList.h"
#include "designer/MediaPreview.h"
#include "designer/MediaPropertyEditors.h"
#include "designer/MediaWidgets.h"

namespace qv::designer {

namespace fs = std::filesystem;
using project::TPicData;
namespace me = media_editing;
namespace mw = media_widgets;

namespace {
constexpr const char* kUserFileBad = "Unknown file type or corrupted file.";
}  // namespace

// The builders fill the pointers in ui, which connectEditors then uses, so it has to run last.
// Both page and ui are kept as references and must outlive this object.
TMaskShapeEditors::TMaskShapeEditors(TMediaPage& page, TMaskShapeControls& ui) : page_(page), ui_(ui) {
    buildMaskPage();
    buildShapePage();
    connectEditors();
}

// The user's file is shown, never typed: the glyph button beside it chooses one.
QLineEdit* TMaskShapeEditors::userFileEdit(const char* name) {
    auto* e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    return e;
}

QToolButton* TMaskShapeEditors::userFileButton(const char* name, const char* hint) {
    auto* b = new QToolButton;
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(page_.panel.style()->standardIcon(QStyle::SP_DialogOpenButton));
    b->setToolTip(QString::fromLatin1(hint));
    return b;
}

void TMaskShapeEditors::buildMaskPage() {
    auto* g = new QGridLayout;
    ui_.cbxPresetMask = mw::presetCombo("cbxPresetMask");
    g->addWidget(mw::label(nullptr, "Mask Style:"), 0, 0);
    g->addWidget(ui_.cbxPresetMask, 0, 1, 1, 3);
    ui_.labUserMask = mw::label("labUserMask", "User Mask:");
    ui_.edtUserMask = userFileEdit("edtUserMask");
    ui_.btnOpenUserMask = userFileButton("btnOpenUserMask", "Open a mask picture.");
    g->addWidget(ui_.labUserMask, 1, 0);
    g->addWidget(ui_.edtUserMask, 1, 1, 1, 2);
    g->addWidget(ui_.btnOpenUserMask, 1, 3);
    ui_.labOpacityMask1 = mw::label("labOpacityMask1", "Transparent");
    // The bar works directly in the units of the record's Opacity. 255 is also the value a record
    // gets when its mask is removed.
    ui_.trkOpacityMask = mw::track("trkOpacityMask", 0, 255);
    ui_.trkOpacityMask->setPageStep(20);
    ui_.trkOpacityMask->setTickInterval(20);
    ui_.trkOpacityMask->setTickPosition(QSlider::TicksBelow);
    ui_.trkOpacityMask->setValue(255);
    ui_.labOpacityMask2 = mw::label("labOpacityMask2", "Opacity");
    g->addWidget(ui_.labOpacityMask1, 2, 0);
    g->addWidget(ui_.trkOpacityMask, 2, 1, 1, 2);
    g->addWidget(ui_.labOpacityMask2, 2, 3);
    ui_.pgePicMask = mw::page("pgePicMask", g);
}

void TMaskShapeEditors::buildShapePage() {
    auto* g = new QGridLayout;
    ui_.cbxPresetShape = mw::presetCombo("cbxPresetShape");
    g->addWidget(mw::label(nullptr, "Shape Style:"), 0, 0);
    g->addWidget(ui_.cbxPresetShape, 0, 1, 1, 2);
    ui_.labUserShape = mw::label("labUserShape", "User Shape:");
    ui_.edtUserShape = userFileEdit("edtUserShape");
    ui_.btnOpenUserShape = userFileButton("btnOpenUserShape", "Open a shape picture.");
    g->addWidget(ui_.labUserShape, 1, 0);
    g->addWidget(ui_.edtUserShape, 1, 1);
    g->addWidget(ui_.btnOpenUserShape, 1, 2);
    ui_.pgePicShape = mw::page("pgePicShape", g);
}

void TMaskShapeEditors::connectEditors() {
    connect(ui_.btnOpenUserMask, &QToolButton::clicked, this, [this] { btnOpenUserMaskClick(); });
    connect(ui_.btnOpenUserShape, &QToolButton::clicked, this, [this] { btnOpenUserShapeClick(); });
    // The user's choice only (activated), never a value the pages are filled with.
    connect(ui_.cbxPresetMask, &QComboBox::activated, this, [this] { cbxPresetMaskClick(); });
    // Qt sends activated even if the current entry is picked again, so choosing entry 1 a second
    // time opens the file dialog again.
    connect(ui_.cbxPresetShape, &QComboBox::activated, this, [this] { cbxPresetShapeClick(); });
    // The opacity is taken when the mouse lets the bar go; keys move it
    // without effect.
    connect(ui_.trkOpacityMask, &QSlider::sliderReleased, this, [this] { trkOpacityMaskRelease(); });
}

void TMaskShapeEditors::enableOpacityBar(bool on) {
    for (QWidget* w : std::initializer_list<QWidget*>{ui_.trkOpacityMask, ui_.labOpacityMask1, ui_.labOpacityMask2})
        w->setEnabled(on);
}

// ============================================================ loading and clearing

void TMaskShapeEditors::loadMask(const TPicData& r) {
    // The bar starts disabled and is enabled again only for a masked record with an index above 0.
    enableOpacityBar(false);
    if (!r.Masked) {
        ui_.cbxPresetMask->setCurrentIndex(0);
        ui_.edtUserMask->clear();
    } else {
        // An index outside 0 to 10 leaves the box blank instead of selecting a wrong entry: 10
        // selects the last accepted entry, 11 gives -1.
        ui_.cbxPresetMask->setCurrentIndex(r.MaskedIndex >= 0 && r.MaskedIndex <= 10 ? r.MaskedIndex : -1);
        if (r.MaskedIndex > 0) {
            enableOpacityBar(true);
            // The path is shown for the user's own file alone. A preset also has its path in
            // MaskedFileName, but the field stays empty for it.
            ui_.edtUserMask->setText(r.MaskedIndex == 1 ? QString::fromStdString(r.MaskedFileName) : QString());
        }
    }
    // Setting the value does not send sliderReleased, so loading a record does not write the
    // opacity back.
    ui_.trkOpacityMask->setValue(r.Opacity);
}

void TMaskShapeEditors::loadShape(const TPicData& r) {
    if (!r.Shaped) {
        ui_.cbxPresetShape->setCurrentIndex(0);
        ui_.edtUserShape->clear();
    } else {
        ui_.cbxPresetShape->setCurrentIndex(r.ShapedIndex >= 0 && r.ShapedIndex <= 10 ? r.ShapedIndex : -1);
        // The same rule as for masks: just entry 1 shows a path.
        if (r.ShapedIndex > 0)
            ui_.edtUserShape->setText(r.ShapedIndex == 1 ? QString::fromStdString(r.ShapedFileName) : QString());
    }
}

void TMaskShapeEditors::clear() {
    // -1 leaves the box blank, which differs from entry 0, the explicit choice of none.
    ui_.cbxPresetMask->setCurrentIndex(-1);
    ui_.edtUserMask->clear();
    ui_.trkOpacityMask->setValue(255);
    enableOpacityBar(false);
    ui_.cbxPresetShape->setCurrentIndex(-1);
    ui_.edtUserShape->clear();
}

// A blank box, index -1, counts as chosen too, since the test is against entry 0.
bool TMaskShapeEditors::chosen(bool mask) const {
    return (mask ? ui_.cbxPresetMask : ui_.cbxPresetShape)->currentIndex() != 0;
}

void TMaskShapeEditors::chooseNone(bool mask) {
    // Changing the index in code does not send activated, so the click handler is called directly
    // afterwards to write the choice to the records.
    page_.quietly([&] { (mask ? ui_.cbxPresetMask : ui_.cbxPresetShape)->setCurrentIndex(0); });
    if (mask)
        cbxPresetMaskClick();
    else
        cbxPresetShapeClick();
}

// ============================================================ presets

bool TMaskShapeEditors::presetFile(bool mask, int index, std::string& path) {
    const fs::path& res = page_.ctx.paths.resDir;
    const fs::path file = mask ? me::presetMaskFile(res, index) : me::presetShapeFile(res, index);
    // Filled in even if the file turns out to be missing, because the warning names it. Callers
    // have to go by the return value, not by the path.
    path = file.string();
    std::error_code ec;
    if (fs::exists(file, ec)) return true;
    page_.ctx.prompt->message(MessageKind::Warning, std::string(mask ? "The mask file ''" : "The shape file ''") +
                                                        path + "'' had lost, please check it.");
    return false;
}

void TMaskShapeEditors::cbxPresetMaskClick() {
    if (!page_.list->mayWrite({ui_.cbxPresetMask})) return;
    const int index = ui_.cbxPresetMask->currentIndex();
    // Entry 1 has no supplied file. The file dialog takes over and does its own writing to
    // records, controls and preview.
    if (index == 1) {
        btnOpenUserMaskClick();
        return;
    }
    std::string path;
    // Checked before any record is written, so a missing preset file leaves the selection's
    // records as they were.
    if (index >= 2 && !presetFile(true, index, path)) return;
    // A blank box is treated like entry 0.
    const bool none = index <= 0;
    page_.list->forSelected([&](TPicData& r) {
        if (none) {
            // MaskedIndex and MaskedFileName keep their old values; Masked alone says whether they
            // count, and loadMask tests it first.
            r.Masked = false;
            r.Opacity = 255;
        } else {
            r.Masked = true;
            r.MaskedIndex = index;
            r.MaskedFileName = path;
            r.IsPicFloat = false;
        }
    });
    page_.quietly([&] {
        ui_.edtUserMask->clear();
        if (none) ui_.trkOpacityMask->setValue(255);
    });
    // A masked picture does not float.
    if (!none) page_.editors->uncheckFloat();
    enableOpacityBar(!none);
    // The preview shows one record, so with several selected it is left alone while the records
    // still change.
    if (page_.list->oneSelected()) previewChoice(true);
    page_.setModified();
}

// Follows the same steps as cbxPresetMaskClick, without the opacity: a shape has no such setting,
// so neither the bar nor the record's Opacity is touched.
void TMaskShapeEditors::cbxPresetShapeClick() {
    if (!page_.list->mayWrite({ui_.cbxPresetShape})) return;
    const int index = ui_.cbxPresetShape->currentIndex();
    if (index == 1) {
        btnOpenUserShapeClick();
        return;
    }
    std::string path;
    if (index >= 2 && !presetFile(false, index, path)) return;
    const bool none = index <= 0;
    page_.list->forSelected([&](TPicData& r) {
        if (none) {
            r.Shaped = false;
        } else {
            r.Shaped = true;
            r.ShapedIndex = index;
            r.ShapedFileName = path;
            r.IsFlashMouse = false;
        }
    });
    page_.quietly([&] { ui_.edtUserShape->clear(); });
    // A shaped movie takes no mouse control.
    if (!none) page_.editors->uncheckFlashMouse();
    if (page_.list->oneSelected()) previewChoice(false);
    page_.setModified();
}

// Needs a selected record, as front() is taken unchecked; the callers make sure that exactly one
// is selected. The record must already hold the new choice, because the preview is set from it.
void TMaskShapeEditors::previewChoice(bool mask) {
    const TPicData& r = *page_.list->selectedRecords().front();
    engine::TCustomTrPic& pic = page_.preview->pic();
    if (mask) {
        // Entry 1 is not loaded here: the user's own mask goes through previewUserFile, which also
        // deals with a file that gives no picture.
        if (r.Masked && r.MaskedIndex >= 2) pic.LoadMaskFromFile(r.MaskedFileName);
        pic.SetPicOpacity(r.Opacity);
        pic.SetPicMasked(r.Masked);
    } else {
        // The shape is seen cut out of the movie's still stand-in.
        if (r.ShapedIndex > 0) pic.LoadMaskFromFile(r.ShapedFileName);
        // The preview may still have a mask's opacity from earlier, so a shape sets it back to
        // full.
        pic.SetPicOpacity(255);
        pic.SetPicMasked(r.Shaped);
    }
    page_.preview->repaint();
}

// ============================================================ the user's files

void TMaskShapeEditors::userFileChosen(bool mask) {
    // Without a selection there is nothing to write to, so the dialog does not open at all.
    if (page_.list->empty() || page_.list->selectedRows().empty()) return;
    FileDialogRequest request;
    request.title = "Open";
    request.folder = (page_.ctx.paths.resDir / (mask ? "mask" : "shape")).string();
    request.mustExist = true;
    request.filter = me::pictureFilter();
    const std::optional<std::string> file = page_.ctx.prompt->chooseFile(request);
    // Cancelling the dialog ends here, before any record is written.
    if (!file) return;

    page_.list->forSelected([&](TPicData& r) {
        if (mask) {
            r.Masked = true;
            r.MaskedIndex = 1;
            r.MaskedFileName = *file;
        } else {
            r.Shaped = true;
            r.ShapedIndex = 1;
            r.ShapedFileName = *file;
        }
    });
    QComboBox* preset = mask ? ui_.cbxPresetMask : ui_.cbxPresetShape;
    page_.quietly([&] {
        (mask ? ui_.edtUserMask : ui_.edtUserShape)->setText(QString::fromStdString(*file));
        // Needed when the file was chosen with the button beside the field: the box may still show
        // a preset or none, and has to match the index 1 just written.
        if (preset->currentIndex() != 1) preset->setCurrentIndex(1);
    });
    // A mask stops floating, a shape stops mouse control, in the records too.
    if (mask)
        page_.editors->dropFloat();
    else
        page_.editors->dropFlashMouse();
    if (page_.list->oneSelected()) previewUserFile(mask, *file);
    page_.setModified();
}

void TMaskShapeEditors::previewUserFile(bool mask, const std::string& file) {
    const TPicData& r = *page_.list->selectedRecords().front();
    engine::TCustomTrPic& pic = page_.preview->pic();
    // Whether the file is usable is judged by its result: if the preview holds no mask picture
    // after loading, the file counts as bad. Masking is switched on by the same test.
    pic.LoadMaskFromFile(file);
    pic.SetPicOpacity(mask ? r.Opacity : 255);
    pic.SetPicMasked(engine::hasGraphic(pic.PicMaskedPicture()));
    page_.preview->repaint();
    if (mask) enableOpacityBar(true);
    if (engine::hasGraphic(pic.PicMaskedPicture())) return;
    // For a bad file the controls go back to none, the preview drops its mask picture and is drawn
    // again, and then the user is told.
    page_.quietly([&] {
        (mask ? ui_.edtUserMask : ui_.edtUserShape)->clear();
        (mask ? ui_.cbxPresetMask : ui_.cbxPresetShape)->setCurrentIndex(0);
    });
    if (mask) enableOpacityBar(false);
    pic.SetPicMaskedPicture(nullptr);
    page_.preview->repaint();
    page_.ctx.prompt->message(MessageKind::Warning, kUserFileBad);
}

void TMaskShapeEditors::trkOpacityMaskRelease() {
    if (page_.list->empty() || page_.list->selectedRows().empty()) return;
    const int v = ui_.trkOpacityMask->value();
    // The value goes to the selected records whether they are masked or not; the project counts as
    // modified only if forSelected returns true.
    if (page_.list->forSelected([&](TPicData& r) { r.Opacity = v; })) page_.setModified();
    // An unmasked record leaves the preview alone, since SetPicMasked(true) would otherwise show a
    // mask the record does not have.
    if (page_.list->oneSelected() && page_.list->selectedRecords().front()->Masked) {
        engine::TCustomTrPic& pic = page_.preview->pic();
        pic.SetPicOpacity(v);
        pic.SetPicMasked(true);
        page_.preview->repaint();
    }
}

}  // namespace qv::designer
