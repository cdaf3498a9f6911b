#pragma once
// The small widget makers the parts of the "Medias" page build their
// controls with: each control named as the form names it, so that tests
// and the full-screen panel find it by objectName.
#include <initializer_list>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLayout;
class QSlider;
class QWidget;

namespace qv::designer::media_widgets {

QComboBox* combo(const char* name, std::initializer_list<const char*> items);
// "None", "User Define", "Default Style 1" .. "Default Style 9".
QComboBox* presetCombo(const char* name);
// A label; name may be null for the labels nothing refers to.
QLabel* label(const char* name, const char* text);
QSlider* track(const char* name, int min, int max);
QCheckBox* check(const char* name, const std::string& text);
// A page of tabPicProperty with its controls from the top.
QWidget* page(const char* name, QLayout* content);

}  // namespace qv::designer::media_widgets
