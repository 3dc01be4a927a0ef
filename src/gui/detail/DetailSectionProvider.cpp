/*
 * Makes the rating and comments widgets of the description table and wires the comments one to its
 * surroundings. Films flow from the table's filmChanged() into the section, and the section's
 * total flows back to the table through a delegate. Both widgets take their services from the
 * table's seams().
 */
#include "gui/detail/DetailSectionProvider.h"

#include "core/base/NotificationManager.h"
#include "core/model/DetailFilmObject.h"
#include "gui/comments/JXCommentsSection.h"
#include "gui/comments/JXDetailRateCell.h"
#include "gui/detail/JXDescriptionTableView.h"

#include <QPointer>

namespace {

// Hands the section's comment count to the table after each answer, so the film's
// header counts what the section lists.
class CommentCountFollower : public QObject, public JXCommentsSectionDelegate
{
public:
    // Being a child of the section, the follower is destroyed with it and needs no other owner.
    CommentCountFollower(JXCommentsSection *section, JXDescriptionTableView *table)
        : QObject(section)
        , m_table(table)
    {
        section->setDelegate(this);
    }

    void commentsSectionDidLoadData(JXCommentsSection *section) override
    {
        if (m_table)
            m_table->didLoadComments(section->totalComment());
    }

private:
    QPointer<JXDescriptionTableView> m_table;
};

QWidget *makeRating(JXDescriptionTableView *table, QWidget *parent)
{
    return new JXDetailRateCell(table->seams(), parent);
}

QWidget *makeComments(JXDescriptionTableView *table, QWidget *parent)
{
    auto *section = new JXCommentsSection(table->seams(), parent);
    // The rating section has to exist by now to be linked; with none, or another kind of widget,
    // the cast gives null and the comments go without it.
    if (auto *rate = qobject_cast<JXDetailRateCell *>(table->ratingSection()))
        section->setRateCell(rate);
    QObject::connect(table, &JXDescriptionTableView::filmChanged, section,
                     [section](const std::shared_ptr<DetailFilmObject> &film) {
                         // A null film is ignored, so the section stays on the film it had.
                         if (film)
                             section->setFilm(film->getID(), film->getUserRate(),
                                              film->getTotalComment().toInt());
                     });
    new CommentCountFollower(section, table);
    // A comment posted from the player is listed when the page shows again.
    table->seams().notifications.addObserver(
        section, JXNotification::CommentFromPlayer, [section](const QVariant &object) {
            section->receiveNotificationPostCommentFromFilmWithFilmId(
                object.toMap().value(QStringLiteral("id_film")).toString());
        });
    return section;
}

} // namespace

DetailSectionProvider::Factory DetailSectionProvider::factory(Section section)
{
    return section == Section::Rating ? Factory(makeRating) : Factory(makeComments);
}
