#pragma once

#include "DownloadSpeedMeter.h"
#include "DownloadingCell.h"

#include "ui/BaseCollectionController.h"

#include <QElapsedTimer>
#include <QHash>

#include <functional>

// The offline list's data source: every stored episode with download progress, one
// row each. It follows the download engine: the list is re-read on every start,
// pause and finish notice, and a running episode's progress repaints its own row
// only. It also carries out the row's buttons and the edit mode of the page.
class DownloadedController : public BaseCollectionController
{
    Q_OBJECT
public:
    // Opens the player on a finished file: the episode, its file and its title.
    using PlayOpener
        = std::function<void(const EpisodePtr &episode, const QString &file, const QString &title)>;

    explicit DownloadedController(QObject *parent = nullptr);
    ~DownloadedController() override;

    void registerNibWithCollection(BaseCollectionView *collectionView) override;
    QString getCellIdentifierWithItem(const QVariant &item) const override;
    void didSelectItemAtIndexPath(const JXIndexPath &indexPath) override;

    // Re-reads the list from the store.
    void getData();
    const QList<EpisodePtr> &listItem() const { return m_listItem; }

    // Edit mode.
    bool isEditting() const { return m_isEditting; }
    void updateStateEdit(bool editing);
    void selectedAll(bool selected);
    QList<EpisodePtr> getListFilmSelected() const;
    // Asks, then deletes the ticked episodes.
    void deleteFilm();
    // Stops each episode's transfer, deletes its file and row; the queue moves on.
    void deleteEpisodes(const QList<EpisodePtr> &episodes);
    // Told when the user unticks an item (the delete bar offers "Select all" again).
    void setOnUntick(std::function<void()> onUntick) { m_onUntick = std::move(onUntick); }
    // Review mode keeps the list empty.
    void setReviewMode(bool review) { m_review = review; }

    // What the rows ask.
    JXFilmObject filmOf(const JXEpisodeObject &episode) const;
    QString titleOf(const JXEpisodeObject &episode) const;
    QString speedTextOf(const JXEpisodeObject &episode) const;
    // The row's buttons.
    void clickDownloadOrPause(const EpisodePtr &episode);
    void clickInfo(const EpisodePtr &episode);
    void play(const EpisodePtr &episode);

    // A progress report of the engine's listener.
    void updateCellWithProgress(const QString &episodeId, float fraction);

    static void setPlayOpener(PlayOpener opener);
    // The file of a finished episode inside Documents, or an empty text.
    static QString fileOf(const JXEpisodeObject &episode);

    // Counters the benchmark and the tests read.
    int reloadCount() const { return m_reloads; }
    int progressUpdateCount() const { return m_progressUpdates; }

Q_SIGNALS:
    // The list was re-read.
    void listChanged();

private:
    void attachListeners();
    int rowOf(const QString &episodeId) const { return m_rowOf.value(episodeId, -1); }

    QList<EpisodePtr> m_listItem;
    QHash<QString, int> m_rowOf;
    mutable QHash<QString, JXFilmObject> m_films;
    QHash<QString, DownloadSpeedMeter> m_meters;
    QElapsedTimer m_clock;
    std::function<void()> m_onUntick;
    bool m_isEditting = false;
    bool m_review = false;
    bool m_deleting = false;
    int m_reloads = 0;
    int m_progressUpdates = 0;
};
