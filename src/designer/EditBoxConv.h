#pragma once
// TEditBoxConv: the numeric edit box of the size and position editors. Every
// keystroke is checked at once: a space or a text that is no number is
// refused with a beep, a number out of range also says so in a "User Input
// Error" box. The value is taken by the page on Enter or when the box loses
// the focus (applied), whatever the text then holds, so that an empty or
// odd text set by code still reaches the page's own conversion check.
#include <QLineEdit>

#include <functional>
#include <string>

namespace qv::designer {

class TEditBoxConv : public QLineEdit {
    Q_OBJECT
public:
    // max: the largest value the box takes (500 for sizes, 100 for positions).
    TEditBoxConv(const QString& name, double max, QWidget* parent = nullptr);

    double maximum() const { return max_; }
    // A keystroke of the user is being handled.
    bool typing() const { return typing_ > 0; }
    // How the out-of-range message reaches the user (title, text).
    std::function<void(const std::string& title, const std::string& text)> onRangeError;

signals:
    void applied();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    double max_;
    int typing_ = 0;
};

}  // namespace qv::designer
