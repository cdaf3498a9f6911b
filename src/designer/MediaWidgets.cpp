/*
 * Makes single Qt controls and hands them back without a parent, so the caller owns each one until
 * a layout or parent widget takes it over. A page is put together last, from a layout that already
 * holds its controls.
 */
#include "designer/MediaWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

namespace qv::designer::media_widgets {

QComboBox* combo(const char* name, std::initializer_list<const char*> items) {
    auto* c = new QComboBox;
    c->setObjectName(QString::fromLatin1(name));
    for (const char* i : items) c->addItem(QString::fromLatin1(i));
    return c;
}

QComboBox* presetCombo(const char* name) {
    return combo(name,
                 {"None", "User Define", "Default Style 1", "Default Style 2", "Default Style 3", "Default Style 4",
                  "Default Style 5", "Default Style 6", "Default Style 7", "Default Style 8", "Default Style 9"});
}

QLabel* label(const char* name, const char* text) {
    auto* l = new QLabel(QString::fromLatin1(text));
    if (name) l->setObjectName(QString::fromLatin1(name));
    return l;
}

QSlider* track(const char* name, int min, int max) {
    auto* t = new QSlider(Qt::Horizontal);
    t->setObjectName(QString::fromLatin1(name));
    t->setRange(min, max);
    return t;
}

QCheckBox* check(const char* name, const std::string& text) {
    // Read as UTF-8, while the texts of the other makers are read as Latin-1.
    auto* c = new QCheckBox(QString::fromStdString(text));
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

QWidget* page(const char* name, QLayout* content) {
    auto* w = new QWidget;
    w->setObjectName(QString::fromLatin1(name));
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(6, 6, 6, 6);
    // v is installed on w, so the widgets in content become children of w and are deleted with it.
    v->addLayout(content);
    v->addStretch();
    return w;
}

}  // namespace qv::designer::media_widgets
