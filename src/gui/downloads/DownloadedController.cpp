/*
 * Adds an edit mode to the download list, in which rows are ticked and the ticked ones deleted
 * after a question. Ticks live on the shared episode objects, while m_isEditing remembers the mode
 * so that getData can restore both on freshly read rows. deleteFilm asks and hands the ticked
 * episodes to deleteEpisodes, which holds back re-reads while it works and reads the list once at
 * the end.
 */
#include "gui/downloads/DownloadedController.h"

#include "core/base/AlertPresenter.h"
#include "core/base/LocalizationSystem.h"
#include "core/base/Logging.h"
#include "core/base/NotificationManager.h"
#include "core/downloads/DLManager.h"
#include "core/store/JXDatabaseHelper.h"

#include <QPointer>
#include <QSet>

DownloadedController::DownloadedController(const AppSeams &seams, QObject *parent)
    : DownloadListController(seams, parent)
{
}

void DownloadedController::registerNibWithCollection(BaseCollectionView *collectionView)
{
    DownloadListController::registerNibWithCollection(collectionView);
    registerHeader(new HeaderListFilmDownloaded(seams()));
}

BaseCollectionReusableView *DownloadedController::viewForSupplementaryElementOfKind(int section)
{
    // An empty list gets no header, nor does a section after the first.
    if (section != 0 || listItem().isEmpty())
        return nullptr;
    BaseCollectionReusableView *header
        = headerWithIdentifier(QStringLiteral("HeaderListFilmDownloaded"));
    if (header)
        header->configHeader(JXLocalizedString(QStringLiteral("Films downloading")));
    return header;
}

QSizeF DownloadedController::referenceSizeForHeaderInSection(int section) const
{
    Q_UNUSED(section)
    // The header that leads to the "Downloading" screen is kept out of sight.
    return {};
}

void DownloadedController::getData()
{
    // Stopping and deleting send notices that would re-read the list for each episode. They are
    // dropped while m_deleting is set, since deleteEpisodes reads the list itself when done.
    if (m_review || m_deleting)
        return;
    // Ticks survive a re-read, so a download finishing mid-edit does not undo the user's choice.
    QSet<QString> ticked;
    for (const EpisodePtr &episode : listItem())
        if (episode->isSelected())
            ticked.insert(episode->getID());
    // loadRows calls this before it returns, so holding the local set by reference is sound. Ticks
    // come back only in edit mode.
    loadRows([this, &ticked](JXEpisodeObject &row) {
        row.setIsEditting(m_isEditing);
        row.setIsSelected(m_isEditing && ticked.contains(row.getID()));
    });
}

void DownloadedController::didSelectItemAtIndexPath(const JXIndexPath &indexPath)
{
    // Outside edit mode a selected row does nothing here; playing and pausing come from the cell's
    // own mouse and key handling.
    if (!m_isEditing || indexPath.row < 0 || indexPath.row >= listItem().size())
        return;
    const EpisodePtr &episode = listItem().at(indexPath.row);
    episode->setIsSelected(!episode->isSelected());
    // Only a tick taken away is told; setting one is silent.
    if (!episode->isSelected() && m_onUntick)
        m_onUntick();
    rowChanged(indexPath.row);
}

void DownloadedController::updateStateEdit(bool editing)
{
    m_isEditing = editing;
    // Leaving edit mode also clears the ticks, so the next edit starts with none and
    // getListFilmSelected returns nothing in between.
    for (const EpisodePtr &episode : listItem()) {
        episode->setIsEditting(editing);
        if (!editing)
            episode->setIsSelected(false);
    }
    reloadCollectionView();
}

void DownloadedController::selectedAll(bool selected)
{
    // m_isEditing is not touched here: updateStateEdit(true) must have come first, or taps are
    // ignored and the next re-read drops these ticks.
    for (const EpisodePtr &episode : listItem()) {
        episode->setIsEditting(true);
        episode->setIsSelected(selected);
    }
    reloadCollectionView();
}

QList<EpisodePtr> DownloadedController::getListFilmSelected() const
{
    QList<EpisodePtr> selected;
    for (const EpisodePtr &episode : listItem())
        if (episode->isSelected())
            selected.append(episode);
    return selected;
}

void DownloadedController::deleteFilm()
{
    // The selection is fixed when the question is asked. Its shared pointers keep the episodes
    // alive even if the list is read again while the alert is open.
    const QList<EpisodePtr> selected = getListFilmSelected();
    if (selected.isEmpty())
        return;
    QPointer<DownloadedController> self(this);
    AlertPresenter::show(
        QStringLiteral("Tevra"), JXLocalizedString(QStringLiteral("Do you want delete films?")),
        { JXLocalizedString(QStringLiteral("Dismiss")), JXLocalizedString(QStringLiteral("OK")) },
        [self, selected](int button) {
            // Buttons count from 0, so 1 is "OK". The controller may be gone by the time the user
            // answers.
            if (!self || button != 1)
                return;
            self->deleteEpisodes(selected);
            if (self->m_onDeleted)
                self->m_onDeleted();
        });
}

void DownloadedController::deleteEpisodes(const QList<EpisodePtr> &episodes)
{
    m_deleting = true;
    bool refused = false;
    for (const EpisodePtr &episode : episodes) {
        const QString id = episode->getID();
        // Stop first, so no transfer writes into a file that is being removed.
        seams().downloads.pauseDownloadEpisodeWithID(id);
        if (!JXDatabaseHelper::deleteEpisodeWithEpisodeId(id)) {
            // The store kept the row, and with it the file: it still plays.
            qCWarning(lcDownloads).noquote() << "the store refused to delete download" << id;
            refused = true;
            continue;
        }
        // Reached only when the store deleted the row. A refused episode keeps its meter, and no
        // notice goes out for it.
        forgetMeter(id);
        qCInfo(lcDownloads).noquote() << "deleted download" << id;
        // Screens that show the episode (a film page left open) drop its tick.
        NotificationManager::postNotificationWhenDeleteDownloadFilmWithObject(
            QVariantMap { { QStringLiteral("epid"), id },
                          { QStringLiteral("id_film"), episode->filmId().value_or(QString()) } });
    }
    // Must be cleared before getData, which returns at once while it is set.
    m_deleting = false;
    getData();
    // Once for the whole delete, however many rows the store kept.
    if (refused)
        AlertPresenter::show(
            JXLocalizedString(QStringLiteral("Tevra")),
            JXLocalizedString(QStringLiteral("Nothing can be saved on this device.")),
            { JXLocalizedString(QStringLiteral("Dismiss")) });
}
