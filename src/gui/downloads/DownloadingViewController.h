/*
 * Declares a screen that ties a list view to a DownloadingController and an empty-state label. The
 * three are created in viewDidLoad, and the accessors hand them out without giving up ownership.
 */
#pragma once

#include "gui/downloads/DownloadingController.h"

#include "gui/seams/AppSeams.h"
#include "gui/ui/screens/JXBaseViewController.h"

class BaseCollectionView;
class Navigator;
class QLabel;

// The "Downloading" screen: every download with its progress, pause and resume.
class DownloadingViewController : public JXBaseViewController
{
    Q_OBJECT
public:
    explicit DownloadingViewController(const AppSeams &seams, QWidget *parent = nullptr);
    ~DownloadingViewController() override;

    void setCustomNavigationBarInViewController(QWidget *controller) override;

    DownloadingController *controller() const { return m_controller; }
    BaseCollectionView *collectionView() const { return m_collectionView; }
    QLabel *emptyLabel() const { return m_empty; }

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    // A copy of the seams, from which viewDidLoad later builds the controller.
    AppSeams m_seams;
    Navigator &m_navigator;
    // Null until viewDidLoad has run, as are the two pointers below.
    BaseCollectionView *m_collectionView = nullptr;
    DownloadingController *m_controller = nullptr;
    QLabel *m_empty = nullptr;
};
