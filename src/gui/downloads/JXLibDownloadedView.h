#pragma once

#include "gui/downloads/DownloadedController.h"

#include "gui/ui/screens/BaseViewController.h"

class BaseCollectionView;
class QLabel;

// The Library's Offline page: every download, finished or not, with its progress,
// pause and resume, offline play, and deletion in edit mode.
class JXLibDownloadedView : public BaseViewController
{
    Q_OBJECT
public:
    explicit JXLibDownloadedView(const AppSeams &seams, QWidget *parent = nullptr);
    ~JXLibDownloadedView() override;

    // What the Library asks of each page.
    void editHandle(bool editing) { m_controller->updateStateEdit(editing); }
    void selectedAllHandle(bool selected) { m_controller->selectedAll(selected); }
    void deleteHandle() { m_controller->deleteFilm(); }
    QList<EpisodePtr> getListItem() const { return m_controller->listItem(); }
    int indexNumber() const { return m_indexNumber; }
    void setIndexNumber(int index) { m_indexNumber = index; }

    DownloadedController *controller() const { return m_controller; }
    BaseCollectionView *collectionView() const { return m_collectionView; }
    void updateFrameForCollectionView();

protected:
    void viewDidLoad() override;

private:
    BaseCollectionView *m_collectionView = nullptr;
    DownloadedController *m_controller = nullptr;
    QLabel *m_empty = nullptr;
    int m_indexNumber = 2;
};

// The grey line a Library page shows over its list while the list is empty.
QLabel *emptyStateLabel(QWidget *list, const QString &key);
// A pushed screen's list filling it under the navigation bar, on the app's background.
BaseCollectionView *listUnderNavigationBar(QWidget *screen);
