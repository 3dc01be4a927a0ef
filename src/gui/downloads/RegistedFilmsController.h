#pragma once

#include "gui/browse/BrowseHelper.h"
#include "gui/seams/AppSeams.h"
#include "gui/ui/screens/BaseCollectionController.h"

#include <functional>

class Navigator;

// The films the user asked to hear about when new episodes come: a grid of
// posters with the bell shown, and "Clear", which cancels every one of them on
// the service.
class RegistedFilmsController : public BaseCollectionController
{
    Q_OBJECT
public:
    // The service lists and clears at most this many.
    static constexpr int kLimit = 100;

    explicit RegistedFilmsController(const AppSeams &seams, QObject *parent = nullptr);
    ~RegistedFilmsController() override;

    void registerNibWithCollection(BaseCollectionView *collectionView) override;
    QString getCellIdentifierWithItem(const QVariant &item) const override;
    void didSelectItemAtIndexPath(const JXIndexPath &indexPath) override;
    void refreshHeaderDidChange() override { getListFilm(); }

    void getListFilm();
    // Cancels every listed registration; a refusal keeps the list and says so.
    void removeAll();
    QList<FilmPtr> listItem() const { return m_listItem; }
    bool isLoaded() const { return m_loaded; }

    // Where the toasts go (the screen).
    void setToastView(QWidget *view) { m_toastView = view; }

Q_SIGNALS:
    // The list changed (loaded, cleared or one film removed).
    void listChanged();

private:
    void detectAndRemove(const QVariant &object);
    void show(const QList<FilmPtr> &films);
    void toast(const QString &text) const;

    AppSeams m_seams;
    Navigator &m_navigator;
    QList<FilmPtr> m_listItem;
    QPointer<QWidget> m_toastView;
    bool m_loaded = false;
    bool m_clearing = false;
};
