#pragma once

#include "gui/downloads/DownloadListController.h"
#include "gui/downloads/HeaderListFilmDownloaded.h"

#include <functional>

// The offline list's data source: the download rows with the page's edit mode.
// The list is re-read on every start, pause and finish notice.
class DownloadedController : public DownloadListController
{
    Q_OBJECT
public:
    explicit DownloadedController(const AppSeams &seams, QObject *parent = nullptr);

    void registerNibWithCollection(BaseCollectionView *collectionView) override;
    void didSelectItemAtIndexPath(const JXIndexPath &indexPath) override;
    BaseCollectionReusableView *viewForSupplementaryElementOfKind(int section) override;
    QSizeF referenceSizeForHeaderInSection(int section) const override;

    void getData() override;

    // Edit mode.
    bool isEditting() const { return m_isEditing; }
    void updateStateEdit(bool editing);
    void selectedAll(bool selected);
    QList<EpisodePtr> getListFilmSelected() const;
    // Asks, then deletes the ticked episodes.
    void deleteFilm();
    // Stops each episode's transfer, deletes its row and then its file; the queue moves
    // on. A delete the store refuses keeps row and file, and is told once.
    void deleteEpisodes(const QList<EpisodePtr> &episodes);
    // Told when the user unticks an item (the delete bar offers "Select all" again).
    void setOnUntick(std::function<void()> onUntick) { m_onUntick = std::move(onUntick); }
    // Told once the user's delete has gone through and the list is read again.
    void setOnDeleted(std::function<void()> onDeleted) { m_onDeleted = std::move(onDeleted); }
    // Review mode keeps the list empty.
    void setReviewMode(bool review) { m_review = review; }

private:
    std::function<void()> m_onUntick;
    std::function<void()> m_onDeleted;
    bool m_isEditing = false; // isEditting
    bool m_review = false;
    bool m_deleting = false;
};
