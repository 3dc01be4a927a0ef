#pragma once

#include "gui/seams/AppSeams.h"
#include "gui/ui/screens/JXBaseViewController.h"

#include <QJsonArray>

class QLabel;
class QVBoxLayout;

// The signed-in user's payment transactions, one row each.
// Nothing in the program opens this screen; it is kept whole, unreachable (README, Layout).
class JXHistoryViewController : public JXBaseViewController
{
    Q_OBJECT
public:
    explicit JXHistoryViewController(const AppSeams &seams, QWidget *parent = nullptr);

    void setCustomNavigationBarInViewController(QWidget *controller) override;

    struct Row
    {
        QString title; // the package's name, else its id
        QString detail; // "<amount> VND · dd-MM-yyyy" in the interface's language; parts the answer
                        // lacks are left out
    };
    // The rows of a history answer's "data".
    static QList<Row> rowsFromAnswer(const QJsonArray &data);
    QList<Row> listItems() const { return m_listItems; }
    // What the screen says instead of rows (loading, none, failure); empty with rows.
    QString statusText() const;

protected:
    void viewDidLoad() override;

private:
    AppSeams m_seams;
    void callAPIGetUserHistory();
    void showRows();

    QList<Row> m_listItems;
    QVBoxLayout *m_column = nullptr;
    QLabel *m_status = nullptr;
};
