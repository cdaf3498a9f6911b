#pragma once
// The tabs of a page control on as many rows as they need. Qt's tab bar has
// one row: pages that do not fit scroll out of sight behind its scroll
// buttons, and its wheel and keys step onto pages hidden for the media
// kind, because it skips only disabled tabs. TTabRows hides the page
// control's own bar and shows one button per visible page instead, wrapped
// onto rows that fit the width it is given, so that every page is one click
// away and a hidden page has no button, and so no way, to be opened.
#include <QLayout>
#include <QList>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QTabWidget;

namespace qv::designer {

// Lays its widgets out left to right, starting a new row where the next one
// would pass the right edge; hidden widgets take no room. Its height follows
// its width.
class TFlowLayout : public QLayout {
public:
    explicit TFlowLayout(QWidget* parent = nullptr);
    ~TFlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Places the items in rect (or only measures); the height used.
    int arrange(const QRect& rect, bool place) const;
    QList<QLayoutItem*> items_;
};

class TTabRows : public QWidget {
    Q_OBJECT
public:
    // Takes over the tabs of `tabs`, whose pages must all have been added.
    explicit TTabRows(QTabWidget* tabs, QWidget* parent = nullptr);

    // Shows and hides the page's tab and its button together; a hidden page
    // is also disabled in the page control, so that nothing steps onto it.
    void setPageVisible(int index, bool visible);
    // The button of page index (it stays a child of this widget).
    QAbstractButton* button(int index) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow(int current);
    QTabWidget* tabs_;
    QButtonGroup* group_;
};

}  // namespace qv::designer
