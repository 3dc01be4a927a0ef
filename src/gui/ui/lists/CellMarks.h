#pragma once

class QPainter;
class QRectF;

// Small marks that cells of several screens paint.
namespace CellMarks {

// The downloaded badge: a green disc with a white tick.
void drawDownloadedBadge(QPainter *painter, const QRectF &badge);

} // namespace CellMarks
