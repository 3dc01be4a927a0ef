#include "DetailSectionProvider.h"

namespace {

DetailSectionProvider::Factory &slot(DetailSectionProvider::Section section)
{
    static DetailSectionProvider::Factory rating;
    static DetailSectionProvider::Factory comments;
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
