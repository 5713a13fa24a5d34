/*
 * Turns the XML of a report template into the sections, bands and objects of a ReportTemplate, or
 * refuses it with one message. load checks the file size and hands the bytes to parse, which has
 * readTree copy the XML into a tree of nodes and then lets a Builder walk that tree from the root
 * down. The Builder methods return false at the first problem and leave the message, with its
 * source line, in a shared error string. Once the sections are built, parse checks that the bands
 * fit on the page, since that needs the page size, the margins and the repeated bands together. A
 * refused template is reset to its empty state, so no half-read one remains.
 */
#include "platform/report/template.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <cmath>
#include <memory>
#include <vector>

namespace tarvex::report {

namespace {

// Levels of nesting, the root included: twelve open elements pass and a thirteenth is refused.
// This also bounds the recursion when the node tree is destroyed.
constexpr int kMaxDepth = 12;
constexpr int kMaxElements = 20000;
// Upper limit for the measures read by number() and for each side of a custom page size.
constexpr double kMaxMeasure = 2000.0;   // mm
// Every row evaluates each group's condition and scans each detail dataset,
// so their number per master multiplies the work of the whole report.
constexpr int kMaxSections = 10;

// A decimal number of an attribute; "nan" and "inf" are not numbers here,
// so every measure that passes a range check is a real one.
bool finiteNumber(const QString& text, double* out)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    *out = v;
    return true;
}

// One XML element, copied out of the reader so that the tree can be walked after the reading is
// over. A node owns its children through pointers, so the address of a node stays valid while the
// vector holding it grows; readTree and band() rely on that for their plain pointers.
struct Node {
    QString name;
    QXmlStreamAttributes attrs;
    // Only the characters directly inside this element; those of a child are in the child. The
    // indentation between children lands here too, so the checks for stray text trim it first.
    QString text;
    int line = 0;
    std::vector<std::unique_ptr<Node>> children;
};

class Builder {
public:
    // The first message recorded by fail(); parse reads it after a method has answered false.
    QString error;

    // Answers false so that a check can end with "return fail(...)". A message already recorded is
    // kept, because the first one is closest to the cause.
    bool fail(const Node& n, const QString& what)
    {
        if (error.isEmpty())
            error = QStringLiteral("Línea %1: %2").arg(n.line).arg(what);
        return false;
    }

    // A misspelt attribute is refused instead of being ignored, so the designer learns of it when
    // the template loads. The names are compared with their case.
    bool checkAttributes(const Node& n, const QStringList& allowed)
    {
        for (const auto& a : n.attrs) {
            if (!allowed.contains(a.name().toString()))
                return fail(n, QStringLiteral("atributo desconocido \"%1\" en <%2>").arg(a.name().toString(), n.name));
        }
        return true;
    }

    // Reads a measure in mm; both limits are inclusive, and the default minimum of 0 refuses
    // negatives. When an optional attribute is missing, *out keeps the value the caller put there,
    // which is how the defaults of the template types survive. A refused value does not reach *out
    // either.
    bool number(const Node& n, const QString& attr, double* out, bool required, double min = 0)
    {
        if (!n.attrs.hasAttribute(attr)) {
            if (required)
                return fail(n, QStringLiteral("falta el atributo \"%1\" en <%2>").arg(attr, n.name));
            return true;
        }
        double v = 0;
        if (!finiteNumber(n.attrs.value(attr).toString(), &v) || v < min || v > kMaxMeasure)
            return fail(n, QStringLiteral("el atributo \"%1\" de <%2> debe ser un número entre %3 y %4 (mm)")
                               .arg(attr, n.name)
                               .arg(min)
                               .arg(kMaxMeasure));
        *out = v;
        return true;
    }

    // A missing attribute leaves *out as it was. An attribute that is present but empty matches
    // none of the words and is refused.
    bool boolean(const Node& n, const QString& attr, bool* out)
    {
        if (!n.attrs.hasAttribute(attr))
            return true;
        const QString v = n.attrs.value(attr).toString().trimmed().toLower();
        if (v == u"true" || v == u"1" || v == u"si" || v == u"sí")
            *out = true;
        else if (v == u"false" || v == u"0" || v == u"no")
            *out = false;
        else
            return fail(n, QStringLiteral("el atributo \"%1\" de <%2> debe ser true o false").arg(attr, n.name));
        return true;
    }

    // Takes what QColor::fromString takes, such as "red" or "#ff0000"; a missing attribute keeps
    // the default colour.
    bool color(const Node& n, const QString& attr, QColor* out)
    {
        if (!n.attrs.hasAttribute(attr))
            return true;
        const QColor c = QColor::fromString(n.attrs.value(attr).toString().trimmed());
        if (!c.isValid())
            return fail(n, QStringLiteral("color no válido en \"%1\" de <%2>").arg(attr, n.name));
        *out = c;
        return true;
    }

    // The expression is parsed here, while the template loads, so a syntax error is reported with
    // the line of its element. A missing optional attribute leaves *out untouched.
    bool expression(const Node& n, const QString& attr, Expression* out, bool required)
    {
        if (!n.attrs.hasAttribute(attr)) {
            if (required)
                return fail(n, QStringLiteral("falta el atributo \"%1\" en <%2>").arg(attr, n.name));
            return true;
        }
        QString err;
        *out = Expression::parse(n.attrs.value(attr).toString(), &err);
        if (!out->isValid())
            return fail(n, err);
        return true;
    }

    // Starts from the inherited font and changes only what the element states. `base` and `out`
    // may be the same font, as they are in parse for the root element, so `base` must not be read
    // again once *out has been changed.
    bool font(const Node& n, const QFont& base, QFont* out)
    {
        *out = base;
        if (n.attrs.hasAttribute(QStringLiteral("font-family")))
            out->setFamily(n.attrs.value(QStringLiteral("font-family")).toString());
        if (n.attrs.hasAttribute(QStringLiteral("font-size"))) {
            double s = 0;
            if (!finiteNumber(n.attrs.value(QStringLiteral("font-size")).toString(), &s) || s < 2 || s > 200)
                return fail(n, QStringLiteral("el tamaño de letra debe estar entre 2 y 200 puntos"));
            out->setPointSizeF(s);
        }
        // The inherited flags are the starting values, so bold="false" can switch off what the
        // base font has on, and a missing attribute keeps it. Elements whose attribute check does
        // not admit these names simply inherit all three.
        bool b = out->bold(), i = out->italic(), u = out->underline();
        if (!boolean(n, QStringLiteral("bold"), &b) || !boolean(n, QStringLiteral("italic"), &i)
            || !boolean(n, QStringLiteral("underline"), &u))
            return false;
        out->setBold(b);
        out->setItalic(i);
        out->setUnderline(u);
        return true;
    }

    // "Pág.: [Page] de [TotalPages]": literal text with [expressions].
    // "[[" stands for a literal "[".
    bool segments(const Node& n, const QString& text, QVector<TextSegment>* out)
    {
        // Collects literal characters until an expression or the end of the text flushes them into
        // a segment. The sample above yields four segments: "Pág.: ", Page, " de " and TotalPages.
        QString lit;
        const int len = text.size();
        int i = 0;
        while (i < len) {
            const QChar c = text[i];
            // Tested before the single bracket and from left to right, so "[[[Page]" is a literal
            // "[" followed by the expression Page.
            if (c == u'[' && i + 1 < len && text[i + 1] == u'[') {
                lit += u'[';
                i += 2;
                continue;
            }
            // A "]" outside an expression also ends up here, as plain text; it needs no doubling.
            if (c != u'[') {
                lit += c;
                ++i;
                continue;
            }
            // Find the closing bracket outside quotes.
            int j = i + 1;
            // A null QChar means that no quote is open. Inside quotes a "]" does not end the
            // expression, and only the same kind of quote closes the string. A doubled quote
            // closes and reopens at once, so the scan still ends at the right bracket.
            QChar quote;
            while (j < len) {
                const QChar d = text[j];
                if (!quote.isNull()) {
                    if (d == quote)
                        quote = QChar();
                } else if (d == u'\'' || d == u'"') {
                    quote = d;
                } else if (d == u']') {
                    break;
                }
                ++j;
            }
            if (j >= len)
                return fail(n, QStringLiteral("falta \"]\" en el texto \"%1\"").arg(text));
            // The literal goes out before the expression that follows it, which keeps the segments
            // in reading order. Two adjacent expressions produce no empty literal between them.
            if (!lit.isEmpty()) {
                TextSegment s;
                s.literal = lit;
                out->append(s);
                lit.clear();
            }
            QString err;
            TextSegment s;
            s.isExpression = true;
            // Takes the text between the brackets: for "[Page]" i is 0 and j is 5, so four
            // characters from position 1.
            s.expr = Expression::parse(text.mid(i + 1, j - i - 1), &err);
            if (!s.expr.isValid())
                return fail(n, err);
            out->append(s);
            i = j + 1;
        }
        // The text after the last expression, or the whole text when it has none. An empty text
        // gives no segments at all.
        if (!lit.isEmpty()) {
            TextSegment s;
            s.literal = lit;
            out->append(s);
        }
        return true;
    }

    // The words are applied from left to right onto the sides already set: "left, top" sets two
    // sides, while "all none left" ends with the left one only.
    bool frame(const Node& n, FrameSides* out)
    {
        if (!n.attrs.hasAttribute(QStringLiteral("frame")))
            return true;
        const QStringList parts = n.attrs.value(QStringLiteral("frame")).toString().toLower()
                                      .split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
        for (const QString& p : parts) {
            if (p == u"all")
                *out = {true, true, true, true};
            else if (p == u"none")
                *out = {};
            else if (p == u"left")
                out->left = true;
            else if (p == u"top")
                out->top = true;
            else if (p == u"right")
                out->right = true;
            else if (p == u"bottom")
                out->bottom = true;
            else
                return fail(n, QStringLiteral("marco desconocido \"%1\"; use all, none, left, top, right, bottom").arg(p));
        }
        return true;
    }

    // Fills one drawable object from its element. Each kind first checks its own list of
    // attributes and then reads them, so an attribute that belongs to another kind, such as "fill"
    // on a Barcode, is refused. An unknown element name ends here as well, because band() passes
    // on every child that it does not recognise as a band.
    bool object(const Node& n, const QFont& baseFont, ReportObject* o)
    {
        o->sourceLine = n.line;
        if (!n.children.empty())
            return fail(n, QStringLiteral("<%1> no admite elementos dentro").arg(n.name));
        const QStringList place = {QStringLiteral("left"), QStringLiteral("top"), QStringLiteral("width"),
                                   QStringLiteral("height"), QStringLiteral("visible")};
        // A line is placed by its two end points, so it leaves before the common box is read. Its
        // "width" is the thickness of the stroke, at least 0.01 mm, and not the width of a box as
        // in the other kinds.
        if (n.name == u"Line") {
            o->kind = ReportObject::Line;
            if (!checkAttributes(n, {QStringLiteral("x1"), QStringLiteral("y1"), QStringLiteral("x2"),
                                     QStringLiteral("y2"), QStringLiteral("width"), QStringLiteral("color"),
                                     QStringLiteral("visible")}))
                return false;
            double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            if (!number(n, QStringLiteral("x1"), &x1, true) || !number(n, QStringLiteral("y1"), &y1, true)
                || !number(n, QStringLiteral("x2"), &x2, true) || !number(n, QStringLiteral("y2"), &y2, true)
                || !number(n, QStringLiteral("width"), &o->lineWidth, false, 0.01)
                || !color(n, QStringLiteral("color"), &o->color)
                || !expression(n, QStringLiteral("visible"), &o->visible, false))
                return false;
            o->line = QLineF(x1, y1, x2, y2);
            // The bounding box, whichever way the line runs: x1 = 50 and x2 = 10 give a left edge
            // of 10 and a width of 40. The line itself keeps its direction. A horizontal or
            // vertical line has a box with no height or no width.
            o->rect = QRectF(QPointF(std::min(x1, x2), std::min(y1, y2)), QPointF(std::max(x1, x2), std::max(y1, y2)));
            return true;
        }
        double l = 0, t = 0, w = 0, h = 0;
        // The placement shared by the boxed kinds. Left and top default to 0, while width and
        // height are required and at least 0.1 mm. It fills the locals above, which become the
        // rectangle only at the end of the method, so each of the branches below has to call it.
        auto placeOk = [&] {
            return number(n, QStringLiteral("left"), &l, false) && number(n, QStringLiteral("top"), &t, false)
                   && number(n, QStringLiteral("width"), &w, true, 0.1)
                   && number(n, QStringLiteral("height"), &h, true, 0.1)
                   && expression(n, QStringLiteral("visible"), &o->visible, false);
        };
        if (n.name == u"Rect") {
            o->kind = ReportObject::Rect;
            if (!checkAttributes(n, place + QStringList{QStringLiteral("line-width"), QStringLiteral("color"),
                                                        QStringLiteral("fill")})
                || !placeOk() || !number(n, QStringLiteral("line-width"), &o->lineWidth, false)
                || !color(n, QStringLiteral("color"), &o->color) || !color(n, QStringLiteral("fill"), &o->fill))
                return false;
        } else if (n.name == u"Picture") {
            o->kind = ReportObject::Picture;
            if (!checkAttributes(n, place + QStringList{QStringLiteral("source"), QStringLiteral("keep-aspect"),
                                                        QStringLiteral("frame"), QStringLiteral("frame-width")})
                || !placeOk() || !expression(n, QStringLiteral("source"), &o->value, true)
                || !boolean(n, QStringLiteral("keep-aspect"), &o->keepAspect) || !frame(n, &o->frame)
                || !number(n, QStringLiteral("frame-width"), &o->frameWidth, false))
                return false;
        } else if (n.name == u"Barcode") {
            o->kind = ReportObject::Barcode;
            if (!checkAttributes(n, place + QStringList{QStringLiteral("value"), QStringLiteral("show-text"),
                                                        QStringLiteral("font-family"), QStringLiteral("font-size")})
                || !placeOk() || !expression(n, QStringLiteral("value"), &o->value, true)
                || !boolean(n, QStringLiteral("show-text"), &o->showText) || !font(n, baseFont, &o->font))
                return false;
        } else if (n.name == u"Text") {
            o->kind = ReportObject::Text;
            if (!checkAttributes(n, place + QStringList{QStringLiteral("font-family"), QStringLiteral("font-size"),
                                                        QStringLiteral("bold"), QStringLiteral("italic"),
                                                        QStringLiteral("underline"), QStringLiteral("align"),
                                                        QStringLiteral("valign"), QStringLiteral("wrap"),
                                                        QStringLiteral("color"), QStringLiteral("fill"),
                                                        QStringLiteral("frame"), QStringLiteral("frame-width"),
                                                        QStringLiteral("format")})
                || !placeOk() || !font(n, baseFont, &o->font) || !boolean(n, QStringLiteral("wrap"), &o->wrap)
                || !color(n, QStringLiteral("color"), &o->color) || !color(n, QStringLiteral("fill"), &o->fill)
                || !frame(n, &o->frame) || !number(n, QStringLiteral("frame-width"), &o->frameWidth, false)
                || !segments(n, n.text, &o->segments))
                return false;
            // Checked now rather than when a value is formatted, so a bad format refuses the
            // template and names its line.
            o->format = n.attrs.value(QStringLiteral("format")).toString();
            QString ferr;
            if (!checkDisplayFormat(o->format, &ferr))
                return fail(n, ferr);
            // Without attributes the text is left-aligned and vertically centred. Inside this
            // branch `h` is the horizontal alignment and hides the box height of the same name;
            // the rectangle after the branches uses the outer one.
            Qt::Alignment h = Qt::AlignLeft, v = Qt::AlignVCenter;
            const QString a = n.attrs.value(QStringLiteral("align")).toString().toLower();
            if (a == u"center")
                h = Qt::AlignHCenter;
            else if (a == u"right")
                h = Qt::AlignRight;
            else if (a == u"justify")
                h = Qt::AlignJustify;
            else if (!a.isEmpty() && a != u"left")
                return fail(n, QStringLiteral("alineación desconocida \"%1\"; use left, center, right o justify").arg(a));
            const QString va = n.attrs.value(QStringLiteral("valign")).toString().toLower();
            if (va == u"top")
                v = Qt::AlignTop;
            else if (va == u"bottom")
                v = Qt::AlignBottom;
            else if (!va.isEmpty() && va != u"center")
                return fail(n, QStringLiteral("alineación vertical desconocida \"%1\"; use top, center o bottom").arg(va));
            o->align = h | v;
        } else {
            return fail(n, QStringLiteral("elemento desconocido <%1>").arg(n.name));
        }
        o->rect = QRectF(l, t, w, h);
        return true;
    }

    // Reads what the bands have in common: the height, the stretch flag and the objects. Children
    // named in `allowedChildren` are not parsed here; they are handed back in document order for
    // the caller to treat as bands of their own. `extraAttrs` are only admitted here, and the
    // caller reads them. The returned pointers belong to the node tree and are valid as long as it
    // lives.
    bool band(const Node& n, const QFont& baseFont, Band* b, const QStringList& extraAttrs,
              const QStringList& allowedChildren, std::vector<const Node*>* childBands)
    {
        // `present` doubles as the guard against duplicates, so a second <PageHeader>, or a second
        // <Header> in the same section, is refused.
        if (b->present)
            return fail(n, QStringLiteral("<%1> aparece más de una vez").arg(n.name));
        b->present = true;
        b->sourceLine = n.line;
        if (!checkAttributes(n, QStringList{QStringLiteral("height"), QStringLiteral("stretch")} + extraAttrs)
            || !number(n, QStringLiteral("height"), &b->height, true, 0.1)
            || !boolean(n, QStringLiteral("stretch"), &b->stretch))
            return false;
        // Text written directly in a band would not be printed, so it is refused; indentation
        // passes because of the trim.
        if (!n.text.trimmed().isEmpty())
            return fail(n, QStringLiteral("texto suelto dentro de <%1>; use <Text>").arg(n.name));
        for (const auto& c : n.children) {
            if (allowedChildren.contains(c->name)) {
                childBands->push_back(c.get());
                continue;
            }
            ReportObject o;
            if (!object(*c, baseFont, &o))
                return false;
            b->objects.append(o);
        }
        return true;
    }

    // A band that holds only objects. With no child bands allowed, a band nested in it reaches
    // object() and is refused as an unknown element.
    bool plainBand(const Node& n, const QFont& f, Band* b)
    {
        std::vector<const Node*> none;
        return band(n, f, b, {}, {}, &none);
    }

    // Reads a detail section: its own band, a filter and an optional header and footer. Unlike a
    // master, it must name a dataset.
    bool detail(const Node& n, const QFont& f, DetailSection* d)
    {
        std::vector<const Node*> kids;
        if (!band(n, f, &d->band, {QStringLiteral("dataset"), QStringLiteral("filter")},
                  {QStringLiteral("Header"), QStringLiteral("Footer")}, &kids)
            || !expression(n, QStringLiteral("filter"), &d->filter, false))
            return false;
        d->dataset = n.attrs.value(QStringLiteral("dataset")).toString().trimmed();
        if (d->dataset.isEmpty())
            return fail(n, QStringLiteral("<DetailData> necesita el atributo \"dataset\""));
        // The filter chooses the rows an aggregate would run over.
        if (d->filter.hasAggregate())
            return fail(n, QStringLiteral("el filtro de <DetailData> no puede usar funciones de agregado"));
        for (const Node* k : kids) {
            // Only the two names passed to band() can occur in `kids`, so anything that is not a
            // Header is the Footer.
            if (!plainBand(*k, f, k->name == u"Header" ? &d->header : &d->footer))
                return false;
        }
        return true;
    }

    // Reads a master section, whose children may come in any order in the XML. Details and groups
    // are appended in document order, and the header and footer go to their fixed places. The
    // dataset may be missing, but not when there are groups.
    bool master(const Node& n, const QFont& f, MasterSection* m)
    {
        std::vector<const Node*> kids;
        if (!band(n, f, &m->band, {QStringLiteral("dataset"), QStringLiteral("repeat-header"), QStringLiteral("new-page")},
                  {QStringLiteral("Header"), QStringLiteral("Footer"), QStringLiteral("Group"),
                   QStringLiteral("DetailData")},
                  &kids)
            || !boolean(n, QStringLiteral("repeat-header"), &m->repeatHeader)
            || !boolean(n, QStringLiteral("new-page"), &m->newPage))
            return false;
        m->dataset = n.attrs.value(QStringLiteral("dataset")).toString().trimmed();
        for (const Node* k : kids) {
            if (k->name == u"Header" || k->name == u"Footer") {
                if (!plainBand(*k, f, k->name == u"Header" ? &m->header : &m->footer))
                    return false;
            } else if (k->name == u"DetailData") {
                DetailSection d;
                if (!detail(*k, f, &d))
                    return false;
                // Tested before appending, so the tenth detail is accepted and the eleventh
                // refused; the groups below have the same limit.
                if (m->details.size() >= kMaxSections)
                    return fail(*k, QStringLiteral("un <MasterData> admite a lo más %1 <DetailData>").arg(kMaxSections));
                m->details.append(d);
            } else {
                // A group is not a band: it has no height or objects of its own, only a condition
                // and up to two bands. Its attributes are therefore checked here and not by
                // band().
                Group g;
                if (!checkAttributes(*k, {QStringLiteral("condition"), QStringLiteral("new-page")})
                    || !expression(*k, QStringLiteral("condition"), &g.condition, true)
                    || !boolean(*k, QStringLiteral("new-page"), &g.newPage))
                    return false;
                for (const auto& gc : k->children) {
                    if (gc->name == u"GroupHeader") {
                        if (!plainBand(*gc, f, &g.header))
                            return false;
                    } else if (gc->name == u"GroupFooter") {
                        if (!plainBand(*gc, f, &g.footer))
                            return false;
                    } else {
                        return fail(*gc, QStringLiteral("<Group> solo admite <GroupHeader> y <GroupFooter>"));
                    }
                }
                if (m->groups.size() >= kMaxSections)
                    return fail(*k, QStringLiteral("un <MasterData> admite a lo más %1 <Group>").arg(kMaxSections));
                m->groups.append(g);
            }
        }
        // Tested after the loop because the groups are known only then.
        if (m->dataset.isEmpty() && (!m->groups.isEmpty()))
            return fail(n, QStringLiteral("<MasterData> con grupos necesita el atributo \"dataset\""));
        return true;
    }
};

// Copies the XML into nodes. `stack` is the path from the root to the element now open, held as
// plain pointers, while ownership lies with *root and the children lists. On failure *root may
// hold a partial tree, which the caller discards.
bool readTree(const QByteArray& xml, std::unique_ptr<Node>* root, QString* error)
{
    QXmlStreamReader r(xml);
    std::vector<Node*> stack;
    int elements = 0;
    while (!r.atEnd()) {
        const auto tok = r.readNext();
        switch (tok) {
        // XML entities are declared in a DTD, so refusing it also rules out templates that expand
        // a few bytes into a huge text.
        case QXmlStreamReader::DTD:
            *error = QStringLiteral("Línea %1: la plantilla no puede declarar un DTD ni entidades").arg(r.lineNumber());
            return false;
        case QXmlStreamReader::StartElement: {
            // Counts the elements of the whole document, not those of one parent.
            if (++elements > kMaxElements) {
                *error = QStringLiteral("la plantilla tiene demasiados elementos (más de %1)").arg(kMaxElements);
                return false;
            }
            if (int(stack.size()) >= kMaxDepth) {
                *error = QStringLiteral("Línea %1: la plantilla está anidada en exceso").arg(r.lineNumber());
                return false;
            }
            auto n = std::make_unique<Node>();
            n->name = r.name().toString();
            n->attrs = r.attributes();
            n->line = int(r.lineNumber());
            // Taken before the node is moved into its owner, since `n` is null afterwards.
            Node* raw = n.get();
            if (stack.empty()) {
                if (*root) {
                    *error = QStringLiteral("la plantilla tiene más de un elemento raíz");
                    return false;
                }
                *root = std::move(n);
            } else {
                stack.back()->children.push_back(std::move(n));
            }
            stack.push_back(raw);
            break;
        }
        // The reader reports a mismatched end tag as an error and not as this token, so the stack
        // is never empty here.
        case QXmlStreamReader::EndElement:
            stack.pop_back();
            break;
        // The reader may deliver one text in several pieces, for instance around a comment or a
        // CDATA section, so each piece is appended.
        case QXmlStreamReader::Characters:
            if (!stack.empty())
                stack.back()->text += r.text();
            break;
        // Predefined entities such as &amp; arrive already resolved as characters and do not come
        // through here.
        case QXmlStreamReader::EntityReference:
            *error = QStringLiteral("Línea %1: referencia a entidad no permitida").arg(r.lineNumber());
            return false;
        default:
            break;
        }
    }
    // A syntax error also ends the loop above, so it has to be told apart from a complete document
    // here.
    if (r.hasError()) {
        *error = QStringLiteral("Línea %1: XML no válido (%2)").arg(r.lineNumber()).arg(r.errorString());
        return false;
    }
    if (!*root) {
        *error = QStringLiteral("la plantilla está vacía");
        return false;
    }
    return true;
}

// Answers a size in mm, upright for the named ones; parse applies the orientation afterwards. Any
// other name is read as width x height, so "100 x 150" gives 100 by 150, with each side from 20 to
// 2000. *out is left alone when the name is refused.
bool pageSizeByName(const QString& name, QSizeF* out)
{
    const QString n = name.trimmed().toLower();
    if (n == u"letter" || n == u"carta")
        *out = QSizeF(215.9, 279.4);
    else if (n == u"a4")
        *out = QSizeF(210, 297);
    else if (n == u"legal" || n == u"oficio")
        *out = QSizeF(215.9, 355.6);
    else {
        const QStringList wh = n.split(u'x');
        double w = 0, h = 0;
        if (wh.size() != 2 || !finiteNumber(wh[0], &w) || !finiteNumber(wh[1], &h))
            return false;
        if (w < 20 || h < 20 || w > kMaxMeasure || h > kMaxMeasure)
            return false;
        *out = QSizeF(w, h);
    }
    return true;
}

// The room a band takes from each page; a band the template does not have takes none.
double stackHeight(const Band& b)
{
    return b.present ? b.height : 0;
}

} // namespace

// Looks only into the text segments, so a TotalPages used in the "visible" condition, or in the
// value of a picture or barcode, does not count. The case of the name is ignored.
bool ReportObject::hasTotalPages() const
{
    for (const auto& s : segments)
        if (s.isExpression)
            for (const QString& n : s.expr.names())
                if (n.compare(QLatin1String("TotalPages"), Qt::CaseInsensitive) == 0
                    || n.compare(QLatin1String("TotalPages#"), Qt::CaseInsensitive) == 0)
                    return true;
    return false;
}

QString rejectionMessage(const QString& detail)
{
    return QStringLiteral("La plantilla no es un reporte válido de Tarvex: %1").arg(detail);
}

// Built from two corners: a 215.9 x 279.4 page with margins of 10 gives 195.9 x 259.4 starting at
// (10, 10). Margins wider than the page give a negative size, which parse refuses.
QRectF ReportTemplate::printableRect() const
{
    return QRectF(QPointF(m_margins.left(), m_margins.top()),
                  QPointF(m_pageSize.width() - m_margins.right(), m_pageSize.height() - m_margins.bottom()));
}

// The datasets the template uses, each once and in order of first use. Names that differ only in
// case count as one, and the first spelling is kept. A master may have no dataset and is then
// skipped, whereas detail() has already refused an empty name.
QStringList ReportTemplate::datasetNames() const
{
    QStringList out;
    for (const auto& m : masters) {
        if (!m.dataset.isEmpty() && !out.contains(m.dataset, Qt::CaseInsensitive))
            out << m.dataset;
        for (const auto& d : m.details)
            if (!out.contains(d.dataset, Qt::CaseInsensitive))
                out << d.dataset;
    }
    return out;
}

// A file that cannot be opened or is too large leaves the current template as it was; from parse
// on, the old content is gone even if the new one is refused.
bool ReportTemplate::load(const QString& fileName, QString* error)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("No se pudo leer la plantilla %1: %2").arg(QFileInfo(fileName).fileName(), f.errorString());
        return false;
    }
    // Checked before reading, so that a huge file is not loaded into memory just to be refused.
    if (f.size() > kMaxTemplateBytes) {
        if (error)
            *error = rejectionMessage(QStringLiteral("el archivo mide %1 bytes; el máximo es %2")
                                          .arg(f.size())
                                          .arg(kMaxTemplateBytes));
        return false;
    }
    // Reads one byte more than the limit, so a file that has grown since the size check is still
    // refused by parse instead of being cut off silently.
    return parse(f.read(kMaxTemplateBytes + 1), error);
}

// Replaces the whole template with the one in `xml`. The checks run from the root attributes to
// the bands and then to the page as a whole, and the first failure ends them. `error` may be null.
bool ReportTemplate::parse(const QByteArray& xml, QString* error)
{
    *this = ReportTemplate();
    // The members are filled while the checks are still running, so a refusal must clear them
    // again.
    auto reject = [&](const QString& detail) {
        if (error)
            *error = rejectionMessage(detail);
        *this = ReportTemplate();
        return false;
    };
    if (xml.size() > kMaxTemplateBytes)
        return reject(QStringLiteral("el archivo mide %1 bytes; el máximo es %2").arg(xml.size()).arg(kMaxTemplateBytes));
    if (xml.trimmed().isEmpty())
        return reject(QStringLiteral("el archivo está vacío"));
    std::unique_ptr<Node> root;
    QString err;
    if (!readTree(xml, &root, &err))
        return reject(err);
    Builder b;
    if (root->name != u"TarvexReport")
        return reject(QStringLiteral("el elemento raíz es <%1>; se esperaba <TarvexReport>").arg(root->name));
    if (!b.checkAttributes(*root, {QStringLiteral("version"), QStringLiteral("name"), QStringLiteral("page"),
                                   QStringLiteral("orientation"), QStringLiteral("margins"),
                                   QStringLiteral("font-family"), QStringLiteral("font-size")}))
        return reject(b.error);
    if (root->attrs.value(QStringLiteral("version")) != u"1")
        return reject(QStringLiteral("versión de plantilla \"%1\" no soportada; se esperaba 1")
                          .arg(root->attrs.value(QStringLiteral("version")).toString()));
    m_name = root->attrs.value(QStringLiteral("name")).toString();
    if (root->attrs.hasAttribute(QStringLiteral("page"))
        && !pageSizeByName(root->attrs.value(QStringLiteral("page")).toString(), &m_pageSize))
        return reject(QStringLiteral("tamaño de página desconocido \"%1\"; use Letter, A4, Legal o ancho x alto en mm")
                          .arg(root->attrs.value(QStringLiteral("page")).toString()));
    // Swaps the sides whatever they are: A4 becomes 297 x 210, and a custom "100x50" becomes 50 x
    // 100. This has to come after the page size is read.
    const QString orient = root->attrs.value(QStringLiteral("orientation")).toString().toLower();
    if (orient == u"landscape")
        m_pageSize = QSizeF(m_pageSize.height(), m_pageSize.width());
    else if (!orient.isEmpty() && orient != u"portrait")
        return reject(QStringLiteral("orientación desconocida \"%1\"; use portrait o landscape").arg(orient));
    if (root->attrs.hasAttribute(QStringLiteral("margins"))) {
        // One number serves all four sides; "15,10,20,5" means left 15, top 10, right 20 and
        // bottom 5. The comma separates the values, so decimals need a point. An empty attribute
        // gives one empty part, which is refused.
        const QStringList parts = root->attrs.value(QStringLiteral("margins")).toString().split(u',');
        QVector<double> v;
        for (const QString& p : parts) {
            double d = 0;
            if (!finiteNumber(p, &d) || d < 0 || d > 100)
                return reject(QStringLiteral("márgenes no válidos; use un número o izquierdo,superior,derecho,inferior en mm"));
            v << d;
        }
        if (v.size() == 1)
            m_margins = QMarginsF(v[0], v[0], v[0], v[0]);
        else if (v.size() == 4)
            m_margins = QMarginsF(v[0], v[1], v[2], v[3]);
        else
            return reject(QStringLiteral("márgenes no válidos; use un número o izquierdo,superior,derecho,inferior en mm"));
    }
    // The font for objects that state none: Arial 9, changed by the font attributes of the root
    // before the bands are read.
    QFont base(QStringLiteral("Arial"));
    base.setPointSizeF(9);
    {
        // font() needs only the attributes, plus the name and line for its messages, so the text
        // and the children are not copied.
        Node fontNode;
        fontNode.name = root->name;
        fontNode.attrs = root->attrs;
        fontNode.line = root->line;
        if (!b.font(fontNode, base, &base))
            return reject(b.error);
    }
    if (!root->text.trimmed().isEmpty())
        return reject(QStringLiteral("texto suelto dentro de <TarvexReport>"));

    // The single bands may appear in any order but only once each. <MasterData> may be repeated,
    // and the masters keep their document order.
    for (const auto& c : root->children) {
        bool ok = true;
        if (c->name == u"ReportTitle")
            ok = b.plainBand(*c, base, &title);
        else if (c->name == u"PageHeader")
            ok = b.plainBand(*c, base, &pageHeader);
        else if (c->name == u"ColumnHeader")
            ok = b.plainBand(*c, base, &columnHeader);
        else if (c->name == u"PageFooter")
            ok = b.plainBand(*c, base, &pageFooter);
        else if (c->name == u"Summary")
            ok = b.plainBand(*c, base, &summary);
        else if (c->name == u"MasterData") {
            MasterSection m;
            ok = b.master(*c, base, &m);
            masters.append(m);
        } else
            ok = b.fail(*c, QStringLiteral("elemento desconocido <%1>").arg(c->name));
        if (!ok)
            return reject(b.error);
    }

    // Every band must fit on a page below the page header and column header
    // and above the page footer; otherwise no layout could ever place it.
    const QRectF area = printableRect();
    // Margins may be up to 100 mm each and a page side as short as 20 mm, so the printable area
    // can vanish.
    if (area.width() <= 0 || area.height() <= 0)
        return reject(QStringLiteral("los márgenes no dejan espacio en la página"));
    // The height left for the other bands: a printable height of 259.4 with a page header of 30, a
    // column header of 8 and a footer of 10 leaves 211.4.
    const double room = area.height() - stackHeight(pageHeader) - stackHeight(columnHeader) - stackHeight(pageFooter);
    auto fits = [&](const Band& band, const QString& what) {
        // The small tolerance lets a band that fills the room exactly pass despite the rounding of
        // the subtractions.
        if (band.present && band.height > room + 1e-6) {
            // When the repeated bands alone exceed the page, the room is negative; the message
            // then shows 0.0.
            err = QStringLiteral("Línea %1: la banda %2 mide %3 mm y solo caben %4 mm en la página")
                      .arg(band.sourceLine)
                      .arg(what)
                      .arg(band.height)
                      .arg(std::max(0.0, room), 0, 'f', 1);
            return false;
        }
        return true;
    };
    // The && chains stop at the first band that does not fit, so `err` describes that one and is
    // not overwritten by a later band.
    bool ok = fits(title, QStringLiteral("ReportTitle")) && fits(summary, QStringLiteral("Summary"));
    for (const auto& m : masters) {
        ok = ok && fits(m.band, QStringLiteral("MasterData")) && fits(m.header, QStringLiteral("Header"))
             && fits(m.footer, QStringLiteral("Footer"));
        for (const auto& g : m.groups)
            ok = ok && fits(g.header, QStringLiteral("GroupHeader")) && fits(g.footer, QStringLiteral("GroupFooter"));
        for (const auto& d : m.details)
            ok = ok && fits(d.band, QStringLiteral("DetailData")) && fits(d.header, QStringLiteral("Header"))
                 && fits(d.footer, QStringLiteral("Footer"));
    }
    if (!ok)
        return reject(err);
    // Needed besides the band checks: a template with only page bands has nothing for fits() to
    // measure, and yet these may fill the page.
    if (room <= 0)
        return reject(QStringLiteral("el encabezado y el pie de página no dejan espacio para los datos"));
    // Kept only once every check has passed, so the source and the parsed sections belong
    // together.
    m_source = xml;
    return true;
}

} // namespace tarvex::report
