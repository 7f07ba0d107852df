/*
 * Connects a line editor to the text shape being edited. Each change the line editor reports is
 * stored in the shape, the caret and selection are copied from it, and the shape's caret positions
 * are then rebuilt. Navigate and Paint read those positions instead of measuring text, so they
 * rely on that last rebuild having followed the text. A timer flips caret visibility and asks for
 * a repaint.
 */
#include "engine/text/dtp_text_editor.h"

#include "engine/text/dtp_text_base_shape.h"

#include <QPainter>
#include <QPolygonF>
#include <QTimer>
#include <cmath>

namespace {

const QColor kCaretColor(0, 0, 128);         // navy
const QColor kSelectionColor(128, 128, 128); // grey

} // namespace

// All three callbacks capture this, which holds because the class can't be copied. The timer
// belongs to the editor, so its timeouts end with it.
TdtpTextEditor::TdtpTextEditor(TdtpTextBaseShape& shape, const QString& savedText)
    : FShape(shape), FSavedText(savedText), FCaretTimer(std::make_unique<QTimer>())
{
    FCaretTimer->setInterval(kCaretInterval);
    QObject::connect(FCaretTimer.get(), &QTimer::timeout, [this] { Blink(); });
    FCaretTimer->start();
    FLineEdit.OnChange = [this](TdtpLineEdit*) { TakeOver(); };
    FLineEdit.OnNavigate = [this](TdtpLineEdit*, int position, int key) { return Navigate(position, key); };
}

// Defined here because the header only forward-declares QTimer, and unique_ptr needs the complete
// type to delete it.
TdtpTextEditor::~TdtpTextEditor() = default;

void TdtpTextEditor::TakeOver()
{
    // One undo record for every keystroke that changed the text.
    FShape.SetText(FLineEdit.Text());
    if (FSelStart != FLineEdit.SelStart() || FSelLength != FLineEdit.SelLength() ||
        FCaretIndex != FLineEdit.Caret()) {
        FSelStart = FLineEdit.SelStart();
        FSelLength = FLineEdit.SelLength();
        FCaretIndex = FLineEdit.Caret();
        FShape.InvalidateScreen();
    }
    // Comes after SetText because caret positions are taken from the spans of the new text. It
    // runs even when the caret and selection are unchanged.
    FShape.BuildCharPositions();
}

void TdtpTextEditor::Blink()
{
    FCaretHidden = !FCaretHidden;
    FShape.InvalidateScreen();
}

int TdtpTextEditor::Navigate(int position, int key) const
{
    const std::vector<TdtpCharPosition>& positions = FShape.CharPositions();
    const int count = int(positions.size());
    if (key == ekLeft) {
        // Moves at least one step, then on past positions inside a line break (Span -1) or beyond
        // the geometry. From 0 the step gives -1, which the return clamps to 0.
        int p = position;
        do
            --p;
        while (p > 0 && (p >= count || positions[std::size_t(p)].Span < 0));
        return std::max(p, 0);
    }
    if (key == ekRight) {
        const int last = int(FShape.Text().size());
        int p = position;
        do
            ++p;
        while (p < last && (p < 0 || p >= count || positions[std::size_t(p)].Span < 0));
        return std::min(p, last);
    }
    if (position < 0 || position >= count)
        return position;
    const TdtpCharPosition& caret = positions[std::size_t(position)];
    if (caret.Span < 0 || caret.Span >= FShape.SpanCount())
        return position;
    const TdtpTextSpan& span = FShape.Spans(caret.Span);
    switch (key) {
    case ekEnd:
        // CharPos is 1-based and caret positions are 0-based. A span with CharPos 5 and CharCount
        // 3 has its end at 7 and its start at 4.
        return span.CharPos + span.CharCount - 1;
    case ekHome:
        return span.CharPos - 1;
    case ekUp:
    case ekDown: {
        const int target = caret.Span + (key == ekUp ? -1 : 1);
        // Positions of no span (-1) are no line to go to.
        if (target < 0 || target >= FShape.SpanCount())
            return position;
        int best = position;
        // Picks the position on the target line whose x is closest to the caret's. The strict
        // comparison keeps the first of two equal distances, and with no candidate the caret stays
        // put.
        float bestDistance = INFINITY;
        for (int p = 0; p < count; ++p) {
            const TdtpCharPosition& candidate = positions[std::size_t(p)];
            if (candidate.Span != target)
                continue;
            const float distance = std::fabs(candidate.X - caret.X);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = p;
            }
        }
        return best;
    }
    default:
        return position;
    }
}

void TdtpTextEditor::Paint(QPainter& canvas) const
{
    const std::vector<TdtpCharPosition>& positions = FShape.CharPositions();
    const double lineHeight = FShape.LineHeight();
    // A mirrored shape measures x from its opposite edge: with a width of 100, x = 30 becomes 70.
    auto toScreen = [&](double x, double y) {
        return FShape.ShapeToScreen({FShape.Mirrored() ? FShape.DocWidth() - x : x, y});
    };
    canvas.save();
    const int length = int(FShape.Text().size());
    if (FSelStart >= 0 && FSelStart < length && FSelLength > 0 && FSelStart + FSelLength <= length) {
        canvas.setPen(Qt::NoPen);
        canvas.setBrush(QBrush(kSelectionColor, Qt::DiagCrossPattern));
        // These are caret positions, so the end is the one after the last selected character,
        // capped to the geometry available.
        const int end = std::min(FSelStart + FSelLength, int(positions.size()) - 1);
        int first = FSelStart;
        while (first <= end) {
            int last = first;
            // Collects neighbouring positions of the same span, giving one rectangle per line. If
            // 1 and 2 lie on span 0, and 3 and 4 on span 1, two are drawn. A run with Span -1 is
            // passed over.
            while (last < end && positions[std::size_t(last + 1)].Span == positions[std::size_t(first)].Span)
                ++last;
            const TdtpCharPosition& a = positions[std::size_t(first)];
            const TdtpCharPosition& b = positions[std::size_t(last)];
            if (a.Span >= 0) {
                const QPolygonF run({toScreen(a.X, a.Y), toScreen(b.X, a.Y), toScreen(b.X, a.Y + lineHeight),
                                     toScreen(a.X, a.Y + lineHeight)});
                canvas.drawPolygon(run);
            }
            first = last + 1;
        }
    }
    if (!FCaretHidden && FCaretIndex >= 0 && FCaretIndex < int(positions.size())) {
        const TdtpCharPosition& p = positions[std::size_t(FCaretIndex)];
        canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
        canvas.setPen(QPen(kCaretColor, 2, Qt::SolidLine));
        canvas.drawLine(toScreen(p.X, p.Y), toScreen(p.X, p.Y + lineHeight));
    }
    canvas.restore();
}
