#pragma once

#include "gui/seams/AppSeams.h"
#include "gui/ui/screens/JXBaseViewController.h"

#include <QJsonObject>

class QVBoxLayout;

// Nothing in the program opens this screen; it is kept whole, unreachable (README, Layout).

// One subscription package of the service.
struct JXExtendObject
{
    QString idExtend; // "_id" / "$id"
    QString amount; // the price; empty when the answer has none
    QString totalDay; // the length in days; empty when the answer has none

    static JXExtendObject extendObjectFromDict(const QJsonObject &dict);
};

// Step 1 of buying a subscription: the packages the service offers.
class JXExtendViewController : public JXBaseViewController
{
    Q_OBJECT
public:
    explicit JXExtendViewController(const AppSeams &seams, QWidget *parent = nullptr);

    void setCustomNavigationBarInViewController(QWidget *controller) override;

    QList<JXExtendObject> items() const { return m_items; }
    // The texts of a package's row: price and length.
    static QString coinText(const JXExtendObject &item);
    static QString dateText(const JXExtendObject &item);
    QStringList rowTexts() const;

protected:
    void viewDidLoad() override;

private:
    AppSeams m_seams;
    void callAPIGetUserPakage();
    void reloadRows();

    QList<JXExtendObject> m_items;
    QVBoxLayout *m_column = nullptr;
    QList<QWidget *> m_rows;
};
