/*
 * Serves commenters' pictures from the loader's cache during painting, and on the first miss for
 * an address starts one load whose end is signalled to the rows.
 */
#include "gui/comments/JXAvatarPictures.h"

#include "gui/ui/pictures/ImageLoader.h"

#include <QPointer>

QImage JXAvatarPictures::picture(const QString &address) const
{
    if (address.isEmpty())
        return {};
    QImage image = m_images.cachedImage(address);
    if (image.isNull() && !m_asked.contains(address)) {
        // Marked before the load starts, so repaints in the meantime ask no second time.
        m_asked.insert(address);
        // Painting asks from a const path; the answer only signals.
        auto *self = const_cast<JXAvatarPictures *>(this);
        QPointer<JXAvatarPictures> guard(self);
        m_images.load(address, self, [guard](const QImage &) {
            if (guard)
                Q_EMIT guard->arrived();
        });
    }
    return image;
}
