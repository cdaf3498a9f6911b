#pragma once
// TMediaPropertyEditors: the property pages tabPicProperty of the "Medias"
// page, below the list: "Caption", "Size", "Position", "Effects", "Misc."
// and "Video/Flash" (the "Mask" and "Shape" pages are TMaskShapeEditors,
// placed among them in tab order). Each editor writes one field into every
// selected record and, when exactly one is selected, shows the change in
// the preview at once. LoadMediaEditors and ClearMediaEditors fill and
// empty them as code, which no handler takes for an edit.
#include <QObject>

#include <initializer_list>

#include "designer/MediaPage.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QTabWidget;
namespace qv::designer {
class TTabRows;
}

namespace qv::designer {

class TEditBoxConv;
struct TMaskShapeControls;

// The controls, named as the form names them.
struct TMediaEditorControls {
    QTabWidget* tabPicProperty = nullptr;
    TTabRows* tabPicPropertyRows = nullptr;  // its tabs, on as many rows as they need
    QWidget* panPicProperty = nullptr;
    QWidget* pgePicCap = nullptr;
    QWidget* pgePicSize = nullptr;
    QWidget* pgePicPos = nullptr;
    QWidget* pgePicEffects = nullptr;
    QWidget* pgePicMisc = nullptr;
    QWidget* pgePicVideo = nullptr;
    // Caption.
    QComboBox* cbxCapPos = nullptr;
    QPlainTextEdit* memCaption = nullptr;
    QPushButton* btnCapFont = nullptr;
    QPushButton* btnApplyCap = nullptr;
    // Size.
    QComboBox* cbxPicSize = nullptr;
    TEditBoxConv* edtPicSizeHor = nullptr;
    TEditBoxConv* edtPicSizeVer = nullptr;
    QComboBox* cbxPicSizeRef = nullptr;
    QLabel* labPicSizeHor1 = nullptr;
    QLabel* labPicSizeHor2 = nullptr;
    QLabel* labPicSizeVer1 = nullptr;
    QLabel* labPicSizeVer2 = nullptr;
    // Position.
    QComboBox* cbxPicPos = nullptr;
    TEditBoxConv* edtPicPosHor = nullptr;
    TEditBoxConv* edtPicPosVer = nullptr;
    QLabel* labPicPosHor1 = nullptr;
    QLabel* labPicPosHor2 = nullptr;
    QLabel* labPicPosVer1 = nullptr;
    QLabel* labPicPosVer2 = nullptr;
    // Effects.
    QComboBox* cbxShowInStyle = nullptr;
    QComboBox* cbxShowOutStyle = nullptr;
    QSlider* trkShowSpeed = nullptr;
    // Misc.
    QCheckBox* chkClsBeforeNext = nullptr;
    QCheckBox* chkPicFloat = nullptr;
    QLabel* labPicFloatFast = nullptr;
    QSlider* trkFloatSpeed = nullptr;
    QLabel* labPicFloatSlow = nullptr;
    QSpinBox* spePicInterval = nullptr;
    // Video/Flash.
    QCheckBox* chkClsBeforeNext1 = nullptr;
    QCheckBox* chkSuspendBgMusic = nullptr;
    QCheckBox* chkFlashMouse = nullptr;
    QSpinBox* speRepeatTimes = nullptr;
};

class TMediaPropertyEditors : public QObject {
    Q_OBJECT
public:
    // masks: the "Mask" and "Shape" pages, already built.
    TMediaPropertyEditors(TMediaPage& page, TMediaEditorControls& ui, const TMaskShapeControls& masks);

    // What hides and shows with the editors (tabPicProperty or panPicProperty).
    QWidget* editorsBox() const;
    // Whether a page of tabPicProperty is shown.
    bool pageShown(QWidget* page) const;

    void LoadMediaEditors(const project::TPicData& r);
    void ClearMediaEditors();
    void SetPagesForKinds(bool pictures, bool movies);

    void memCaptionKeyDown();
    void memCaptionExit();
    void btnApplyCapClick();
    void btnCapFontClick();
    void cbxCapPosClick();
    void cbxPicSizeClick();
    void edtPicSizeApply(TEditBoxConv* box);
    void cbxPicSizeRefClick();
    void cbxPicPosClick();
    void edtPicPosApply(TEditBoxConv* box);
    void cbxShowStyleClick(QComboBox* box);
    void chkClsBeforeNextClick(QCheckBox* box);
    void chkPicFloatClick();
    void chkFlashMouseClick();
    // A track bar or spin edit moved: its field in the selected records.
    void numberChanged(int project::TPicData::*field, int value);
    void chkSuspendBgMusicClick();
    // The user changed the preview with the mouse: the first selected
    // record and the size, position or caption editors take it.
    void trpWinPreviewAdjustPicComplete(int src);

    // A mask or shape was chosen: the box it excludes is unchecked, as code
    // (uncheck) or as if the user had done it, records included (drop).
    void uncheckFloat();
    void uncheckFlashMouse();
    void dropFloat();
    void dropFlashMouse();

protected:
    // memCaption: any key enables Apply, leaving it applies.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildTabs(const TMaskShapeControls& masks);
    QWidget* buildCaptionPage();
    QWidget* buildSizePage();
    QWidget* buildPositionPage();
    QWidget* buildEffectsPage();
    QWidget* buildMiscPage();
    QWidget* buildVideoPage();
    void connectButtons();
    void connectChoices();
    void connectNumbers();
    void loadLayout(const project::TPicData& r);
    void loadTiming(const project::TPicData& r);
    void loadCaption(const project::TPicData& r);
    void clearEditors();
    void sizeFromPreview(project::TPicData& r);
    void positionFromPreview(project::TPicData& r);
    void captionFromPreview(project::TPicData& r);
    // A number box's text as a value; false after the conversion message.
    bool boxNumber(TEditBoxConv* box, float& value);
    void setWidgetsEnabled(std::initializer_list<QWidget*> widgets, bool on);
    void enableSizeEditors(bool on);
    void enablePositionEditors(bool on);
    void enableFloatSpeed(bool on);

    TMediaPage& page_;
    TMediaEditorControls& ui_;
};

}  // namespace qv::designer
