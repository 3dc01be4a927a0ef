#pragma once

#include "gui/downloads/DownloadSpeedMeter.h"
#include "gui/downloads/DownloadingCell.h"

#include "gui/seams/AppSeams.h"
#include "gui/ui/screens/BaseCollectionController.h"

#include <QElapsedTimer>
#include <QHash>

#include <functional>
#include <memory>

class DetailFilmObject;
class Navigator;

// A list of download rows: every stored episode with download progress, one row
// each, read from the store, following the download engine. A running episode's
// progress repaints its own row only. The rows' buttons are carried out here.
class DownloadListController : public BaseCollectionController
{
    Q_OBJECT
public:
    explicit DownloadListController(const AppSeams &seams, QObject *parent = nullptr);
    ~DownloadListController() override;

    void registerNibWithCollection(BaseCollectionView *collectionView) override;
    QString getCellIdentifierWithItem(const QVariant &item) const override;

    // Re-reads the list from the store.
    virtual void getData();
    const QList<EpisodePtr> &listItem() const { return m_listItem; }

    // What the rows ask.
    JXFilmObject filmOf(const JXEpisodeObject &episode) const;
    QString titleOf(const JXEpisodeObject &episode) const;
    QString thumbOf(const JXEpisodeObject &episode) const;
    QString speedTextOf(const JXEpisodeObject &episode) const;
    // The row's buttons. The download button takes no press for kButtonGuardMs after
    // its row was configured (the list re-read, or the row's own state set by a press),
    // so a double press does not undo itself.
    static constexpr int kButtonGuardMs = 2000;
    bool isButtonGuarded(const QString &episodeId) const;
    void clickDownloadOrPause(const EpisodePtr &episode);
    void clickInfo(const EpisodePtr &episode);
    void play(const EpisodePtr &episode);

    // A progress report of the engine's listener.
    void updateCellWithProgress(const QString &episodeId, float fraction);

    // The film the player is given for a downloaded episode, built from the stored
    // film and episode rows: names, year, kind, the downloaded seasons, the episode.
    static std::shared_ptr<DetailFilmObject>
    offlineFilmOf(const std::shared_ptr<JXEpisodeObject> &episode);

    // The file of a finished episode inside Documents, or an empty text.
    static QString fileOf(const JXEpisodeObject &episode);

    // Counters the benchmark and the tests read.
    const AppSeams &seams() const { return m_seams; }
    int reloadCount() const { return m_reloads; }
    int progressUpdateCount() const { return m_progressUpdates; }

Q_SIGNALS:
    // The list was re-read.
    void listChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Reads the rows; prepare gives each its list state before it is shown.
    void loadRows(const std::function<void(JXEpisodeObject &row)> &prepare);
    int rowOf(const QString &episodeId) const { return m_rowOf.value(episodeId, -1); }
    // Repaints the one row of the episode.
    void rowChanged(int row);
    void forgetMeter(const QString &episodeId) { m_meters.remove(episodeId); }

private:
    void attachListeners();

    AppSeams m_seams;
    Navigator &m_navigator;
    QList<EpisodePtr> m_listItem;
    QHash<QString, int> m_rowOf;
    mutable QHash<QString, JXFilmObject> m_films;
    mutable QHash<QString, QString> m_titles;
    QHash<QString, DownloadSpeedMeter> m_meters;
    QHash<QString, qint64> m_configuredAt; // the shared clock's time, by episode id
    QElapsedTimer m_clock;
    int m_reloads = 0;
    int m_progressUpdates = 0;
};
