/*
 * Draws a section header as one line of text across the window's width and opens the downloads
 * screen when clicked. configHeader stores the title that paint draws later; clickheader builds a
 * new DownloadingViewController from the stored seams.
 */
#include "gui/downloads/HeaderListFilmDownloaded.h"

#include "gui/downloads/DownloadingViewController.h"

#include "core/device/DeviceHelper.h"
#include "gui/ui/lists/CellText.h"
#include "gui/ui/screens/ScreenPresenter.h"
#include "gui/ui/seams/Shell.h"
#include "gui/ui/style/JXColor.h"
#include "gui/ui/style/JXFontFormat.h"

#include <QPainter>
#include <QStyleOptionViewItem>

HeaderListFilmDownloaded::HeaderListFilmDownloaded(const AppSeams &seams, QObject *parent)
    : BaseCollectionReusableView(parent)
    , m_seams(seams)
{
}

QSizeF HeaderListFilmDownloaded::getSize() const
{
    return { double(DeviceHelper::getWinSize().width()), kHeight };
}

void HeaderListFilmDownloaded::configHeader(const QVariant &item)
{
    // A value that is not a string leaves the earlier title in place.
    if (item.typeId() == QMetaType::QString)
        m_title = item.toString();
}

void HeaderListFilmDownloaded::paint(QPainter *painter, const QStyleOptionViewItem &option) const
{
    const QRect rect = option.rect;
    painter->fillRect(rect, JXColor::backgroundColor());
    painter->setPen(JXColor::grayColor());
    painter->setFont(JXFontFormat::bodyBoldFont());
    // Keeps 12 free on each side: a header 600 wide leaves 576 for the title, which is shortened
    // to fit.
    const QRect text = rect.adjusted(12, 0, -12, 0);
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                      CellText::elided(m_title, painter->font(), text.width()));
}

void HeaderListFilmDownloaded::clickheader()
{
    ScreenPresenter::presentScreen(m_seams.shell.currentVisibleController(),
                                   new DownloadingViewController(m_seams), QSize(600, 600));
}
