#pragma once

#include <QScrollArea>

#include <functional>

class QVBoxLayout;

// A table that is its own data source: a subclass fills it through an
// asynchronous data hook and answers how many sections and rows it has and what
// each row shows. Rows are widgets stacked top to bottom; long uniform lists use
// the model-based list views instead.
// Nothing in the program derives from or builds this base (README, Layout).
class JXBaseTableView : public QScrollArea
{
    Q_OBJECT
public:
    explicit JXBaseTableView(QWidget *parent = nullptr);

    // Asks the subclass for its data; when it hands it over,
    // completeBlockSetDataForTableView() runs.
    void initDelegateAndDataSource();
    // Rebuilds every row from the hooks.
    void reloadData();

    int rowWidgetCount() const;
    QWidget *rowWidget(int section, int row) const;

protected:
    // The subclass fetches its data and calls done on the GUI thread when it has it.
    virtual void setdataForTableView(const std::function<void()> &done) { done(); }
    virtual void completeBlockSetDataForTableView() { }
    virtual int numberOfSections() const { return 1; }
    virtual int numberOfRow(int section) const
    {
        Q_UNUSED(section)
        return 1;
    }
    // The row's widget; the table takes ownership. The base gives an empty row.
    virtual QWidget *cellForRow(int section, int row);

private:
    QWidget *m_content = nullptr;
    QVBoxLayout *m_rows = nullptr;
    QList<QList<QWidget *>> m_cells;
};
