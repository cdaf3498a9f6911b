#pragma once
// TMaskShapeEditors: the "Mask" and "Shape" pages of the Medias page's
// property editors. A picture takes an opacity mask and its opacity, a
// video clip or Flash movie a shape that cuts the playing movie; each is
// one of nine preset files shipped in res/mask and res/shape, or a file of
// the user's. The pages write the records' Masked*, Opacity and Shaped*
// fields and show the result in the preview at once when one record is
// selected.
//
// A mask and floating exclude each other, and so do a shape and the
// user's mouse control of a Flash movie: the two check boxes live on the
// other editor pages, which these pages ask to let go.
#include <QObject>

#include <string>

#include "designer/MediaPage.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;
class QToolButton;

namespace qv::designer {

// The controls, named as the form names them.
struct TMaskShapeControls {
    QWidget* pgePicMask = nullptr;
    QComboBox* cbxPresetMask = nullptr;
    QLabel* labUserMask = nullptr;
    QLineEdit* edtUserMask = nullptr;
    QToolButton* btnOpenUserMask = nullptr;
    QSlider* trkOpacityMask = nullptr;
    QLabel* labOpacityMask1 = nullptr;
    QLabel* labOpacityMask2 = nullptr;
    QWidget* pgePicShape = nullptr;
    QComboBox* cbxPresetShape = nullptr;
    QLabel* labUserShape = nullptr;
    QLineEdit* edtUserShape = nullptr;
    QToolButton* btnOpenUserShape = nullptr;
};

class TMaskShapeEditors : public QObject {
    Q_OBJECT
public:
    TMaskShapeEditors(TMediaPage& page, TMaskShapeControls& ui);

    void cbxPresetMaskClick();
    void btnOpenUserMaskClick() { userFileChosen(true); }
    void trkOpacityMaskRelease();
    void cbxPresetShapeClick();
    void btnOpenUserShapeClick() { userFileChosen(false); }

    // The pages' part of LoadMediaEditors and ClearMediaEditors.
    void loadMask(const project::TPicData& r);
    void loadShape(const project::TPicData& r);
    void clear();
    // Whether a mask (or shape) is chosen, and dropping it from the
    // selected records as "None" does.
    const TMaskShapeControls& controls() const { return ui_; }
    bool chosen(bool mask) const;
    void chooseNone(bool mask);

private:
    void buildMaskPage();
    void buildShapePage();
    QLineEdit* userFileEdit(const char* name);
    QToolButton* userFileButton(const char* name, const char* hint);
    void connectEditors();
    void enableOpacityBar(bool on);
    // A preset mask or shape file for a combo index; false after the
    // "had lost" message.
    bool presetFile(bool mask, int index, std::string& path);
    void userFileChosen(bool mask);
    // One record selected: the preset or "None" just chosen, in the preview.
    void previewChoice(bool mask);
    // One record selected: the user's file in the preview, or the pages
    // back at "None" when it cannot be read.
    void previewUserFile(bool mask, const std::string& file);

    TMediaPage& page_;
    TMaskShapeControls& ui_;
};

}  // namespace qv::designer
