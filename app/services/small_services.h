#pragma once
// Small services of the routine layer: the content store connection, the network test, waits that
// keep the window responsive, and text helpers for paths, captions and lists.
#include <QString>
#include <QStringList>

namespace svc {

// A new content store client from the store configuration, tested by listing the buckets. False
// when the configuration is missing or refused, or the listing fails.
bool ConnectContentStore();
// Why no content store can be used: empty when its settings are complete and sound, otherwise a text
// for the user saying what is wrong and where the settings go (never a secret).
QString ContentStoreProblem();
bool IsOnline();
// Waits while processing events; returns early when the application is ending. Both go through the
// delay service.
void WaitMs(int milliseconds);
void DelayMs(int milliseconds);

// A path longer than maxLength keeps the beginning of its folder up to a "/" beyond the cut, then
// ".../" and the file name; with no "/" beyond the cut the path stays whole.
QString ShortenPath(const QString& path, int maxLength);
// "Name -(1.50MB)" -> "Name".
QString StripSizeSuffix(const QString& caption);
// The text behind the last "/"; empty when there is none.
QString LastPathPart(const QString& path);
// Replaces the list by the parts of text between separators (empty parts too); raises for an empty
// separator.
void SplitText(QStringList& list, const QString& text, const QString& separator);

// The hourglass for the object's lifetime, restored however the operation ends.
class TWaitCursor {
public:
    TWaitCursor();
    ~TWaitCursor();
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

inline QString IfThenStr(bool flag, const QString& a, const QString& b)
{
    return flag ? a : b;
}
inline int IfThenInt(bool flag, int a, int b)
{
    return flag ? a : b;
}

} // namespace svc
