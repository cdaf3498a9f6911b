#include "designer/EditBoxConv.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QValidator>

#include "designer/MediaEditing.h"

namespace qv::designer {

namespace {

// Refusing a keystroke through the validator keeps the previous text and
// caret exactly as they were. The message box is shown after the key has
// been handled, never from inside the line edit's own edit.
class TRangeValidator : public QValidator {
public:
    explicit TRangeValidator(TEditBoxConv* box) : QValidator(box), box_(box) {}

    State validate(QString& input, int&) const override {
        // Only what the user types is checked: values the page shows (a
        // position dragged off the screen, say) are set as they are.
        if (!box_->typing()) return Acceptable;
        using media_editing::NumberCheck;
        const NumberCheck check = media_editing::checkNumberText(input, box_->maximum());
        if (check == NumberCheck::Accept) return Acceptable;
        QApplication::beep();
        if (check == NumberCheck::OutOfRange) {
            QPointer<TEditBoxConv> box = box_;
            QTimer::singleShot(0, box_, [box] {
                if (box && box->onRangeError)
                    box->onRangeError("User Input Error", media_editing::outOfRangeMessage(box->objectName()));
            });
        }
        return Invalid;
    }

private:
    TEditBoxConv* box_;
};

}  // namespace

TEditBoxConv::TEditBoxConv(const QString& name, double max, QWidget* parent) : QLineEdit(parent), max_(max) {
    setObjectName(name);
    setValidator(new TRangeValidator(this));
}

void TEditBoxConv::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        emit applied();
        return;
    }
    ++typing_;
    QLineEdit::keyPressEvent(e);
    --typing_;
}

void TEditBoxConv::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    emit applied();
}

}  // namespace qv::designer
