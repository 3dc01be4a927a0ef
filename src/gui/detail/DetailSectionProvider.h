#pragma once

#include <QWidget>

#include <functional>

class JXDescriptionTableView;

// Sections of the description table filled by the ratings and comments widgets: the
// user's star rating and the comments. A factory makes the section's widget when a
// film is loaded; the widget follows the table's filmChanged() and languageChanged()
// signals, reads the film from JXDescriptionTableView::detailFilm(), and may change
// its height at any time (the table lays out again on the widget's layout requests;
// the height is its heightForWidth() when it has one, else its sizeHint().height()).
class DetailSectionProvider
{
public:
    enum class Section { Rating, Comments };
    using Factory = std::function<QWidget *(JXDescriptionTableView *table, QWidget *parent)>;

    static Factory factory(Section section);
};
