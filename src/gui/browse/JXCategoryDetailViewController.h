/*
 * Narrows the search screen down to one collection, whose name serves as the bar's title and whose
 * bar does not search in place. The id and name setters just store their values and refresh
 * nothing, so BrowseHelper::openCategory calls both before it shows the screen.
 */
#pragma once

#include "gui/browse/JXSearchViewController.h"

// The collection screen: one collection page, titled with the collection's name
// (empty when opened from a banner).
class JXCategoryDetailViewController : public JXSearchViewController
{
    Q_OBJECT
public:
    using JXSearchViewController::JXSearchViewController;

    QString categoryId() const { return m_categoryId; }
    void setCategoryId(const QString &categoryId) { m_categoryId = categoryId; }
    QString categoryName() const { return m_categoryName; }
    void setCategoryName(const QString &name) { m_categoryName = name; }

    void setCustomNavigationBarInViewController(QWidget *controller) override;
    void notificationChangeLanguage() override;

protected:
    void viewDidLoad() override;
    QList<JXNewTopChartView *> createViewControllers() override;
    QString barTitle() const override { return m_categoryName; }
    bool searchesHere() const override { return false; }

private:
    QString m_categoryId;
    QString m_categoryName;
};
