// Writes the desktop entry and the AppStream metadata with their translations: each text of the
// English file gets a line (Key[xx]=) or an element (xml:lang="xx") per language, taken from the
// program's compiled translations, contexts "Desktop entry" and "AppStream".
// Usage: translate_entries desktop|metainfo IN OUT language=file.qm...
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// One language to write: the tag that goes inside Key[...] or xml:lang, and the translator loaded
// from its file, owned here so that it lives as long as the vector.
struct Language {
    QString tag;
    std::unique_ptr<QTranslator> translator;
};

// The translation of a text, or an empty string where the language has none.
QString Translate(const Language& language, const char* context, const QString& source) {
    // QTranslator takes the context and the source as C strings, so the text goes in as UTF-8; a
    // text the file lacks comes back empty.
    return language.translator->translate(context, source.toUtf8().constData());
}

// Copies every input line unchanged and, after each line whose key is one of the four, adds one
// translated line per language in argument order. Returns false only when a file cannot be opened.
bool WriteDesktop(const QString& in, const QString& out, const std::vector<Language>& languages) {
    QFile input(in);
    QFile output(out);
    if (!input.open(QIODevice::ReadOnly | QIODevice::Text) || !output.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream read(&input);
    QTextStream write(&output);
    const QStringList keys = {"Name", "GenericName", "Comment", "Keywords"};
    while (!read.atEnd()) {
        QString line = read.readLine();
        write << line << '\n';
        // For "Name=Viewer", equals is 4 and key is "Name". A line without '=' gives -1, and lines
        // such as "Name[de]=..." already in the input match no key, so both are copied and nothing
        // is added.
        int equals = line.indexOf('=');
        QString key = line.left(equals);
        if (equals < 0 || !keys.contains(key))
            continue;
        for (const Language& language : languages) {
            // The lookup uses the value exactly as written after '=', with no trimming.
            QString text = Translate(language, "Desktop entry", line.mid(equals + 1));
            if (!text.isEmpty())
                write << key << '[' << language.tag << "]=" << text << '\n';
        }
    }
    return true;
}

// Rewrites the XML token by token, dropping whitespace-only text. After each closing tag of a
// listed element it adds one sibling per language that has a translation. Returns false when a
// file cannot be opened or the input is not well-formed.
bool WriteMetainfo(const QString& in, const QString& out, const std::vector<Language>& languages) {
    QFile input(in);
    QFile output(out);
    if (!input.open(QIODevice::ReadOnly) || !output.open(QIODevice::WriteOnly))
        return false;
    const QStringList translated = {"name", "summary", "p", "li", "caption"};
    QXmlStreamReader reader(&input);
    QXmlStreamWriter writer(&output);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(2);
    // The non-whitespace text seen since the last start tag, in raw form; it is the source looked
    // up when a listed element closes.
    QString text;
    while (!reader.atEnd()) {
        reader.readNext();
        switch (reader.tokenType()) {
        case QXmlStreamReader::StartDocument: writer.writeStartDocument(); break;
        case QXmlStreamReader::StartElement:
            writer.writeStartElement(reader.name().toString());
            writer.writeAttributes(reader.attributes());
            text.clear();
            break;
        case QXmlStreamReader::Characters:
            // Whitespace-only text is dropped because auto-formatting writes the indentation anew.
            if (!reader.isWhitespace()) {
                writer.writeCharacters(reader.text().toString().simplified());
                text += reader.text().toString();
            }
            break;
        case QXmlStreamReader::EndElement: {
            // The English element is closed first, so the translated copies follow it as siblings
            // with the same name.
            writer.writeEndElement();
            QString name = reader.name().toString();
            if (!translated.contains(name) || text.simplified().isEmpty())
                break;
            for (const Language& language : languages) {
                QString translation = Translate(language, "AppStream", text.simplified());
                if (translation.isEmpty())
                    continue;
                writer.writeStartElement(name);
                writer.writeAttribute("xml:lang", language.tag);
                writer.writeCharacters(translation);
                writer.writeEndElement();
            }
            text.clear();
            break;
        }
        case QXmlStreamReader::EndDocument: writer.writeEndDocument(); break;
        default: break;
        }
    }
    // The output written so far stays on disk even when reading stopped on an error.
    if (reader.hasError()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(in), qPrintable(reader.errorString()));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    // Needs the mode and both paths; fewer arguments or an unknown mode exit with 2.
    if (args.size() < 4 || (args[1] != "desktop" && args[1] != "metainfo")) {
        std::fprintf(stderr, "usage: translate_entries desktop|metainfo IN OUT language=file.qm...\n");
        return 2;
    }
    std::vector<Language> languages;
    for (int i = 4; i < args.size(); ++i) {
        // "de=app_de.qm" gives the tag "de" and the file "app_de.qm"; everything after the first
        // '=' is the file name. A file that does not load ends the program with 1 before anything
        // is written.
        QString tag = args[i].section('=', 0, 0);
        auto translator = std::make_unique<QTranslator>();
        if (!translator->load(args[i].section('=', 1))) {
            std::fprintf(stderr, "translate_entries: cannot load %s\n", qPrintable(args[i]));
            return 1;
        }
        languages.push_back({tag, std::move(translator)});
    }
    // Exits with 0 on success and 1 when the chosen writer fails.
    bool ok = args[1] == "desktop" ? WriteDesktop(args[2], args[3], languages) : WriteMetainfo(args[2], args[3], languages);
    if (!ok)
        std::fprintf(stderr, "translate_entries: cannot write %s from %s\n", qPrintable(args[3]), qPrintable(args[2]));
    return ok ? 0 : 1;
}
