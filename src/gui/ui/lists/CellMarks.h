#pragma once

class QPainter;
class QRectF;

// Small marks that cells of several screens paint.
namespace CellMarks {

// The downloaded badge: a green disc with a white tick.
void drawDownloadedBadge(QPainter *painter, const QRectF &badge);

// The info button of a poster: a 30-point target in the picture's top right corner.
QRectF infoButtonRect(const QRectF &picture);
// Draws the button (a white-ringed "i", smaller than its target), orange while pressed.
void drawInfoButton(QPainter *painter, const QRectF &target, bool pressed);

} // namespace CellMarks
