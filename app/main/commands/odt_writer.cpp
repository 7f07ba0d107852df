/*
 * Builds an OpenDocument text file in memory and writes it under the first free name.
 * BuildOdtDocument generates the manifest and the content with pugixml and packs them with the
 * picture through TMemoryZip, whose entries must all be added before Finish returns the bytes.
 * WriteOdtDocument then tries numbered names until one file can be created. Failures are raised as
 * exceptions, and nothing reaches the disk before the archive is complete.
 */
#include "app/main/commands/odt_writer.h"

#include "platform/exception.h"
#include "platform/save_file.h"

#include <pugixml.hpp>
#include <sstream>
#include <zip.h>

namespace {

// Used for the "mimetype" entry and for the manifest's root entry, which have to name the same
// type.
const char* const kMimeType = "application/vnd.oasis.opendocument.text";
// The archive entry, the manifest and the image's link share this name; if they differed, a reader
// would not find the picture.
const char* const kPicture = "Pictures/picture.jpeg";
// Tries beyond this many taken names give up: a folder full of copies is no reason to loop on.
constexpr int kMaxCopies = 1000;

QByteArray XmlBytes(const pugi::xml_document& document)
{
    std::ostringstream out;
    document.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    return QByteArray::fromStdString(out.str());
}

QByteArray ManifestXml()
{
    pugi::xml_document document;
    pugi::xml_node manifest = document.append_child("manifest:manifest");
    manifest.append_attribute("xmlns:manifest") = "urn:oasis:names:tc:opendocument:xmlns:manifest:1.0";
    manifest.append_attribute("manifest:version") = "1.2";
    // "/" stands for the package as a whole and carries the document's type; the other two are
    // real entries of the archive.
    const std::pair<const char*, const char*> entries[] = {
        {"/", kMimeType}, {"content.xml", "text/xml"}, {kPicture, "image/jpeg"}};
    for (const auto& [path, type] : entries) {
        pugi::xml_node entry = manifest.append_child("manifest:file-entry");
        entry.append_attribute("manifest:full-path") = path;
        // Compared as a string_view because == on two char pointers would compare addresses.
        if (std::string_view(path) == "/")
            entry.append_attribute("manifest:version") = "1.2";
        entry.append_attribute("manifest:media-type") = type;
    }
    return XmlBytes(document);
}

// The classic locale keeps the decimal point a dot whatever the global locale is: 20.5 gives
// "20.5pt". The stream's default precision is six significant digits, so 1234.567 gives
// "1234.57pt".
std::string Points(double value)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value << "pt";
    return out.str();
}

QByteArray ContentXml(const TOdtPicture& picture)
{
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("office:document-content");
    const std::pair<const char*, const char*> namespaces[] = {
        {"xmlns:office", "urn:oasis:names:tc:opendocument:xmlns:office:1.0"},
        {"xmlns:text", "urn:oasis:names:tc:opendocument:xmlns:text:1.0"},
        {"xmlns:draw", "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"},
        {"xmlns:svg", "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"},
        {"xmlns:xlink", "http://www.w3.org/1999/xlink"},
        {"office:version", "1.2"},
    };
    for (const auto& [name, value] : namespaces)
        root.append_attribute(name) = value;
    pugi::xml_node paragraph =
        root.append_child("office:body").append_child("office:text").append_child("text:p");
    pugi::xml_node frame = paragraph.append_child("draw:frame");
    frame.append_attribute("draw:name") = "Picture 1";
    // Anchoring to the paragraph makes svg:x and svg:y count from the paragraph, not from the
    // page.
    frame.append_attribute("text:anchor-type") = "paragraph";
    frame.append_attribute("svg:x") = Points(picture.Left).c_str();
    frame.append_attribute("svg:y") = Points(picture.Top).c_str();
    frame.append_attribute("svg:width") = Points(picture.Width).c_str();
    frame.append_attribute("svg:height") = Points(picture.Height).c_str();
    frame.append_attribute("draw:z-index") = "0";
    pugi::xml_node image = frame.append_child("draw:image");
    // The link is relative to the package's root, so it equals the entry's name in the archive.
    image.append_attribute("xlink:href") = kPicture;
    image.append_attribute("xlink:type") = "simple";
    image.append_attribute("xlink:show") = "embed";
    image.append_attribute("xlink:actuate") = "onLoad";
    return XmlBytes(document);
}

// An archive written into memory; freed however the build ends.
class TMemoryZip {
public:
    TMemoryZip()
    {
        zip_error_t error;
        zip_error_init(&error);
        // Starts as an empty buffer that libzip fills when the archive is closed.
        FSource = zip_source_buffer_create(nullptr, 0, 0, &error);
        if (FSource)
            FArchive = zip_open_from_source(FSource, ZIP_TRUNCATE, &error);
        zip_error_fini(&error);
        if (!FArchive)
            throw Exception(QStringLiteral("Cannot create the document"));
        // The bytes outlive the archive's close.
        zip_source_keep(FSource);
    }
    // After a successful Finish the archive is already gone and only the kept reference to the
    // source is released. If the build stopped earlier, the archive is first discarded without
    // being written.
    ~TMemoryZip()
    {
        if (FArchive)
            zip_discard(FArchive);
        if (FSource)
            zip_source_free(FSource);
    }
    // A copy would release the same libzip handles a second time.
    TMemoryZip(const TMemoryZip&) = delete;
    TMemoryZip& operator=(const TMemoryZip&) = delete;

    void Add(const char* name, const QByteArray& bytes, bool stored)
    {
        // The archive copies nothing until it closes: the bytes are kept here until then.
        FKept.push_back(bytes);
        // The vector may move its elements as it grows, but a QByteArray keeps its data on the
        // heap, so pointers given to libzip for earlier entries stay valid.
        const QByteArray& kept = FKept.back();
        // The last argument, 0, tells libzip not to free the buffer, which belongs to FKept.
        zip_source_t* source = zip_source_buffer(FArchive, kept.constData(), zip_uint64_t(kept.size()), 0);
        if (!source)
            throw Exception(QStringLiteral("Cannot create the document"));
        const zip_int64_t index = zip_file_add(FArchive, name, source, ZIP_FL_ENC_UTF_8);
        // The archive takes over the source only when the add succeeds; after a failure it still
        // has to be freed here.
        if (index < 0) {
            zip_source_free(source);
            throw Exception(QStringLiteral("Cannot create the document"));
        }
        if (zip_set_file_compression(FArchive, zip_uint64_t(index), stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                     0) != 0)
            throw Exception(QStringLiteral("Cannot create the document"));
    }

    // To be called once, after the last Add: closing writes the archive, and only then are its
    // bytes read back.
    QByteArray Finish()
    {
        const int closed = zip_close(FArchive);
        // A failed close leaves the archive open, so FArchive keeps its value and the destructor
        // discards it.
        if (closed != 0)
            throw Exception(QStringLiteral("Cannot create the document"));
        // A successful close has freed the archive; the null keeps the destructor from discarding
        // it again.
        FArchive = nullptr;
        QByteArray bytes;
        if (zip_source_open(FSource) != 0)
            throw Exception(QStringLiteral("Cannot create the document"));
        char buffer[65536];
        zip_int64_t count;
        // A read returns 0 at the end and a negative number on an error. An archive of 150000
        // bytes arrives as 65536, 65536 and 18928.
        while ((count = zip_source_read(FSource, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, qsizetype(count));
        zip_source_close(FSource);
        // Tested after the close, so that the source is closed on the error path too.
        if (count < 0)
            throw Exception(QStringLiteral("Cannot create the document"));
        return bytes;
    }

private:
    zip_source_t* FSource = nullptr;
    zip_t* FArchive = nullptr;
    // Must stay untouched until the archive is closed, because the entries' sources point into
    // these arrays.
    std::vector<QByteArray> FKept;
};

} // namespace

QByteArray BuildOdtDocument(const TOdtPicture& picture)
{
    TMemoryZip zip;
    // Readers find the kind of document by the first entry, uncompressed.
    zip.Add("mimetype", kMimeType, true);
    zip.Add("META-INF/manifest.xml", ManifestXml(), false);
    zip.Add("content.xml", ContentXml(picture), false);
    // Stored as it is: JPEG data is already compressed, and deflating it would gain next to
    // nothing.
    zip.Add(kPicture, picture.Jpeg, true);
    return zip.Finish();
}

QString WriteOdtDocument(const QString& folder, const QString& title, const TOdtPicture& picture)
{
    // Built once before the loop, as the bytes do not depend on the file's name.
    const QByteArray bytes = BuildOdtDocument(picture);
    // Copy 0 is the plain name, then "Report (1).odt" up to "Report (1000).odt": 1001 tries in
    // all.
    for (int copy = 0; copy <= kMaxCopies; ++copy) {
        const QString path = folder + '/' + title +
                             (copy == 0 ? QString() : QStringLiteral(" (%1)").arg(copy)) +
                             QStringLiteral(".odt");
        // The attempt to create the file is itself the test for a free name; a false result moves
        // on to the next number.
        if (plat::CreateFileAtomically(path, [&](plat::Stream& stream) { stream.Write(bytes); }))
            return path;
    }
    throw Exception(QStringLiteral("No free name for the document in %1").arg(folder));
}
