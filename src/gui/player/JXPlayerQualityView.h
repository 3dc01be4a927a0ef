#pragma once

#include "gui/ui/ground/BackTarget.h"
#include "gui/ui/style/JXMetrics.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QWidget>

class QListWidget;

// A drop-down list over the video under the pressed button: the link's
// qualities here, subtitle languages and servers in the subclasses. The chosen
// row is ringed; it returns to the first row on reloadView(). The picker holds
// its own copy of the rows, so a link that changes behind it leaves nothing
// dangling. A click outside the box, and the back keys, report hiddenHandle().
// The keyboard moves along the rows with the arrows; Return or Space chooses.
class JXPlayerQualityView : public QWidget, public BackTarget
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 30;
    static constexpr int kBoxWidth = 150;
    // The sheet's paddings of a row: on either side of its title, and the chosen row's
    // ring when the list has focus.
    static constexpr int kRowPadding = JXMetrics::pickerRowPadding;
    static constexpr int kRingWidth = JXMetrics::pickerRingWidth;
    static constexpr int kBoxMargin = 6;
    static constexpr int kMaxRowsShown = 6; // more rows scroll

    explicit JXPlayerQualityView(QWidget *parent);

    void setRows(const QJsonArray &rows);
    QJsonArray rows() const { return m_rows; }
    int selectedRow() const { return m_selected; }
    void reloadView();
    // The box's centre goes under this point (in the picker's coordinates).
    void showOnPosition(const QPoint &centre);

    virtual QString titleForIndex(int row) const;
    // What the style leaves on either side of a row's text.
    static int textMargin(const QWidget *list);
    QListWidget *list() const { return m_list; }
    QWidget *box() const { return m_box; }
    // As a click on the row would.
    void chooseRow(int row);
    bool goBack() override;

Q_SIGNALS:
    void didSelect(const QJsonObject &row);
    void hiddenHandle(bool hidden);

protected:
    virtual void didSelectRow(int row);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void fill();

    QJsonArray m_rows;

private:
    void fitBox();

    QWidget *m_box = nullptr;
    QListWidget *m_list = nullptr;
    int m_selected = 0;
};

// The link's subtitle languages ({"title", "url"}).
class JXPlayerSubtitleLanguageView : public JXPlayerQualityView
{
    Q_OBJECT
public:
    using JXPlayerQualityView::JXPlayerQualityView;
    QString titleForIndex(int row) const override;

protected:
    void didSelectRow(int row) override;
};

// The link's alternative servers: "Server 1", "Server 2", ...
class JXPlayerSeverView : public JXPlayerQualityView
{
    Q_OBJECT
public:
    using JXPlayerQualityView::JXPlayerQualityView;
    QString titleForIndex(int row) const override;

protected:
    void didSelectRow(int row) override;
};
