#pragma once
// New shapes of a named kind in the application's style, handed to the document for placement, and
// the effect slots every shape of the application carries (see routine_state.h for the layout).
#include <QString>
#include <memory>

class TdtpDocument;
class TdtpPage;
class TdtpShape;

namespace svc {

// "Rectangle", "RoundRectangle", "Freehand", "Line", "Ellipse", "Triangle", "Pentagon", "Star",
// "Trapezoid", "Rhombus" (exact case); other kinds and a document without a current page do nothing.
// The shape is placed by click or by drag as InsertMode says (a freehand shape always by click).
void PlaceNewShape(const QString& kind, TdtpDocument& document);
// "Simpletext", "Circulartext", "Projectivetext", "Wavytext", "Memotext", "OutlineText"; a text of
// blanks only becomes "Type your text".
void PlaceNewTextShape(const QString& kind, TdtpDocument& document, const QString& text);
// With kind "Picture": asks for a picture (a metafile by its extension) and places it; a picture
// from elsewhere is also copied into "Imported Images" unless a file of its name is there. A file
// that does not load raises, and nothing is placed.
void ImportPicture(const QString& kind, TdtpDocument& document);
// Places a loaded picture or metafile shape: by click at clickSize x clickSize mm, or by drag, as
// InsertMode says.
void PlacePictureShape(TdtpDocument& document, std::unique_ptr<TdtpShape> shape, float clickSize);
// With kind "Meta": asks for a metafile and places it; nothing is copied.
void ImportMetafile(const QString& kind, TdtpDocument& document);

// Fill opacity 255, fill and outline on, fill blue, outline black 0.5 mm; nothing for a shape that is
// no polygon shape.
void ApplyDefaultShapeStyle(TdtpShape* shape);
// Appends the twelve slot effects, switched off, to a new shape.
void InitEffectSlots(TdtpShape* shape);
// Repairs the shapes of the main document's pages in memory after a project or template was opened:
// the 200 x 200 mm limit and the missing slots appended. Undo is not recorded and the document's
// modified flag stays. Pages still waiting for lazy loading are repaired by RepairPageEffectSlots
// when they load (the document's OnPageLoaded).
void InitDocumentEffectSlots();
// The same for one page; errors are dropped.
void RepairPageEffectSlots(TdtpDocument& document, TdtpPage& page);

// The shape mask "star", "Ellipse" or "Rect" into slot 12 of the one selected shape (in place of an
// older one); with several selected shapes a message and nothing else.
void ApplyShapeMask(TdtpDocument& document, const QString& maskName);
// The shape mask out of every selected shape.
void RemoveShapeMask(TdtpDocument& document);

} // namespace svc
