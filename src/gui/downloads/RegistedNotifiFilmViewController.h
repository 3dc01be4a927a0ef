/*
 * Declares the screen that joins the navigation bar's "Clear" button to the controller of the
 * registered films.
 */
#pragma once

#include "gui/downloads/RegistedFilmsController.h"

#include "gui/seams/AppSeams.h"
#include "gui/ui/screens/JXBaseViewController.h"
#include "gui/ui/screens/JXNavigationBar.h"

class BaseCollectionView;
class Navigator;
class QLabel;

// The films registered for new-episode notices, with "Clear" to cancel them all.
class RegistedNotifiFilmViewController : public JXBaseViewController, public JXNavigationBarDelegate
{
    Q_OBJECT
public:
    explicit RegistedNotifiFilmViewController(const AppSeams &seams, QWidget *parent = nullptr);

    void setCustomNavigationBarInViewController(QWidget *controller) override;
    void didPressRemoveAll() override;

    RegistedFilmsController *controller() const { return m_controller; }
    BaseCollectionView *collectionView() const { return m_collectionView; }
    QLabel *emptyLabel() const { return m_empty; }

protected:
    void viewDidLoad() override;

private:
    AppSeams m_seams;
    // Held by reference, so the navigator must outlive the screen.
    Navigator &m_navigator;
    // This pointer and the two below stay null until viewDidLoad fills them.
    BaseCollectionView *m_collectionView = nullptr;
    // Child of this screen and deleted with it; callers of controller() do not own it.
    RegistedFilmsController *m_controller = nullptr;
    QLabel *m_empty = nullptr;
};
