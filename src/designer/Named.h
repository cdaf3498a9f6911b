#pragma once
// The pages build their widgets in code and find them again by objectName,
// as the tests and the form's own handlers do; named() gives a new widget its
// name where it is made.
#include <QString>

namespace qv::designer {

template <class W>
W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

}  // namespace qv::designer
