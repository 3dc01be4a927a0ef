#include "gui/detail/DetailSectionProvider.h"

#include "core/model/DetailFilmObject.h"
#include "gui/comments/JXCommentsSection.h"
#include "gui/comments/JXDetailRateCell.h"
#include "gui/detail/JXDescriptionTableView.h"

namespace {

QWidget *makeRating(JXDescriptionTableView *, QWidget *parent)
{
    return new JXDetailRateCell(parent);
}

QWidget *makeComments(JXDescriptionTableView *table, QWidget *parent)
{
    auto *section = new JXCommentsSection(parent);
    if (auto *rate = qobject_cast<JXDetailRateCell *>(table->ratingSection()))
        section->setRateCell(rate);
    QObject::connect(table, &JXDescriptionTableView::filmChanged, section,
                     [section](const std::shared_ptr<DetailFilmObject> &film) {
                         if (film)
                             section->setFilm(film->getID(), film->getUserRate(),
                                              film->getTotalComment().toInt());
                     });
    return section;
}

DetailSectionProvider::Factory &slot(DetailSectionProvider::Section section)
{
    static DetailSectionProvider::Factory rating = makeRating;
    static DetailSectionProvider::Factory comments = makeComments;
    return section == DetailSectionProvider::Section::Rating ? rating : comments;
}

} // namespace

void DetailSectionProvider::setFactory(Section section, Factory factory)
{
    slot(section) = std::move(factory);
}

DetailSectionProvider::Factory DetailSectionProvider::factory(Section section)
{
    return slot(section);
}
