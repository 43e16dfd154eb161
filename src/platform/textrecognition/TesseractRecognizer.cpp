#include "platform/textrecognition/TesseractRecognizer.h"

#include "core/Alongside.h"
#include "platform/images/QtImages.h"
#include "platform/textrecognition/BusyGround.h"
#include "platform/textrecognition/CrossedStems.h"
#include "platform/textrecognition/DoubledGlyphs.h"
#include "platform/textrecognition/DroppedWords.h"
#include "platform/textrecognition/FilledShapes.h"
#include "platform/textrecognition/GlyphShapes.h"
#include "platform/textrecognition/GreyChoice.h"
#include "platform/textrecognition/LineBoxes.h"
#include "platform/textrecognition/LinePieces.h"
#include "platform/textrecognition/PageLayout.h"
#include "platform/textrecognition/PageSkew.h"
#include "platform/textrecognition/LetterDoubts.h"
#include "platform/textrecognition/TextLikeness.h"

#include <QPainter>
#include <QScopeGuard>
#include <QThread>

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <dlfcn.h>
#include <malloc.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cmath>
#include <future>
#include <iterator>
#include <map>
#include <mutex>
#include <numeric>
#include <optional>
#include <tuple>

using namespace Qt::Literals::StringLiterals;

namespace platform {
namespace {

// Text lines whose smaller quartile is shorter than this many rows are enlarged
// twice: Tesseract misreads 13 px text ("z00m.us") that it reads right at 26 px.
constexpr int kSmallTextRows = 20;
// Lines shorter still, as a ticket's labels in small capitals, are enlarged three
// times: twice as large, "SEAT" and "DATE" come back as "EAT" or not at all.
constexpr int kTinyTextRows = 10;
// Enlarging stops at about this many pixels: time grows with the area.
constexpr double kLargestEnlargedArea = 4096.0 * 4096.0;
// The resolution a screenshot has at its own size; Tesseract sizes some of its noise
// filters by it.
constexpr int kScreenDotsPerInch = 96;
// Room left around a line read on its own: Tesseract drops strokes that touch the edge.
constexpr int kLineMargin = 6;
// Below this confidence a link's reading at twice the size is kept where it is surer; a
// page already enlarged three times for its tiny text keeps its own.
constexpr float kDoubtedLink = 85.0f;
constexpr double kTinyScale = 3.0;
// Room round a line blanked out when the page is looked at again: its letters'
// anti-aliased edges would be specks of their own.
constexpr int kBlankedRoom = 2;
// Room left round the ink of a page looked at again, so that its ink never reaches the
// sides that the wall round a photographed sheet reaches.
constexpr int kLookRoom = 4 * kLineMargin;
// How far from its ground a grey of a light photo counts as ink where the layouts are
// kept to its text: its faintest text stands farther, a light photo's grain nearer.
constexpr int kFaintInk = 16;
// The share of ink round a dark photo's ink that makes it a light sheet on a dark table,
// turned: a turned sheet fills nine tenths of its box and more, a dark screen's bright
// lines of text a tenth of theirs.
constexpr double kSheetInk = 0.75;
// A bold stroke of the smallest text read is this wide on the enlarged page.
constexpr int kThinnestFillWindow = 7;

// Tesseract parallelises inside one recognition with OpenMP, whose spinning threads
// make several recognitions at once far slower than one after another. The runtime
// reads OMP_THREAD_LIMIT before main() runs, so the limit is set through the runtime
// itself, for the calling thread (each thread has its own setting): no parallel region
// it enters then starts more than one thread. Looked up rather than linked: the
// runtime is there only as Tesseract's own dependency. Asked of the runtime itself
// first, since a module loaded on its own keeps its libraries out of the global scope.
void keepOpenMpToOneThreadHere() {
    using SetMaxActiveLevels = void (*)(int);
    static const auto set = [] {
        void* runtime = dlopen("libgomp.so.1", RTLD_NOW | RTLD_NOLOAD);
        void* found = runtime ? dlsym(runtime, "omp_set_max_active_levels") : nullptr;
        return reinterpret_cast<SetMaxActiveLevels>(found ? found : dlsym(RTLD_DEFAULT, "omp_set_max_active_levels"));
    }();
    if (set)
        set(0);
}

struct TextDeleter {
    void operator()(char* text) const { delete[] text; }
};

// Where Tesseract's notes on what it saw go is one variable of the whole process, which
// every engine reads as it works: set it once, before any engine is made, so that
// engines made on several threads at once never write it while another reads it.
void sendTesseractNotesNowhere() {
    static std::once_flag once;
    std::call_once(once, [] { tesseract::TessBaseAPI().SetVariable("debug_file", "/dev/null"); });
}

}  // namespace

class TesseractRecognizer::EnginePool {
public:
    using Engine = std::unique_ptr<tesseract::TessBaseAPI>;

    // Keeps at most `kept` idle engines: each holds tens of megabytes, and more than
    // one recognition's worth are only made when several overlap.
    explicit EnginePool(size_t kept) : m_kept(kept) {}

    // An idle engine; while engines are being made ready for the pool, the first of
    // them done (a recognition that comes as they are made starts with the first
    // instead of making more); else a new one. Null with the reason when none can be
    // made.
    Engine take(QString* error) {
        {
            std::unique_lock lock(m_mutex);
            m_stocked.wait(lock, [this] { return !m_idle.empty() || m_making == 0; });
            if (!m_idle.empty()) {
                Engine engine = std::move(m_idle.back());
                m_idle.pop_back();
                return engine;
            }
        }
        return make(error);
    }

    // How many engines the pool lacks to hold `kept`, counting those being made;
    // they are counted as being made from here on, each until stock() makes it.
    size_t reserveMissing() {
        std::lock_guard lock(m_mutex);
        const size_t missing = m_kept - std::min(m_kept, m_idle.size() + m_making);
        m_making += missing;
        return missing;
    }

    // Makes one of the engines reserveMissing() counted, for whoever takes one first.
    bool stock(QString* error) {
        Engine engine = make(error);
        const bool made = engine != nullptr;
        {
            std::lock_guard lock(m_mutex);
            --m_making;
            if (engine && m_idle.size() < m_kept)
                m_idle.push_back(std::move(engine));
        }
        m_stocked.notify_all();
        return made;
    }

    void give(Engine engine) {
        engine->Clear();
        {
            std::lock_guard lock(m_mutex);
            if (m_idle.size() < m_kept)
                m_idle.push_back(std::move(engine));
        }
        m_stocked.notify_one();
    }

    void clear() {
        std::vector<Engine> ended;
        {
            std::lock_guard lock(m_mutex);
            ended.swap(m_idle);
        }
    }

    size_t idle() {
        std::lock_guard lock(m_mutex);
        return m_idle.size();
    }

private:
    Engine make(QString* error) {
        keepOpenMpToOneThreadHere();
        sendTesseractNotesNowhere();
        auto engine = std::make_unique<tesseract::TessBaseAPI>();
        if (engine->Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY) != 0) {
            if (error)
                *error = u"The text recognition data for English is missing."_s;
            return nullptr;
        }
        engine->SetPageSegMode(tesseract::PSM_AUTO);
        // The characters the engine weighed for each glyph, kept beside its reading.
        engine->SetVariable("lstm_choice_mode", "2");
        return engine;
    }

    const size_t m_kept;
    std::mutex m_mutex;
    std::condition_variable m_stocked;
    std::vector<Engine> m_idle;
    size_t m_making = 0;
};

namespace {

// The image as dark text on a light ground in one grey, enlarged when its text is
// small.
struct Page {
    QImage gray;
    double scale = 1.0;
    // Where the ink lies at the image's own size: the height of its text decides the
    // enlarging, and nothing after it asks again.
    recognition::PageLayout layout;
    // The page's most common grey, its ground.
    int ground = 255;
    // A dark screen photographed, whose faint ink the layout may break into specks.
    bool faintInk = false;
    // Whether the layout is shown it with its faint ink deepened.
    bool deepened = false;
    // Where the layouts look on a sheet whose busy ground was painted out, round what is
    // left of its ink, and on a light photo whose text leaves most of it bare, round its
    // text. Elsewhere they look at all of the page.
    std::optional<QRect> bounds;
};

recognition::LineBoxes::PageSize sizeOf(const Page& page) {
    return page.scale == 1.0 ? recognition::LineBoxes::PageSize::Own : recognition::LineBoxes::PageSize::Enlarged;
}

// The image as opaque RGB32, its transparent parts counting as white paper. A photo or
// a screenshot has none: its own pixels, the same in either format, are used as they
// are instead of being copied and painted whole.
QImage flatOnWhite(const LoadedImage& image) {
    if (images::isOpaque(image))
        return images::view(image, QImage::Format_RGB32);
    QImage flat(image.width, image.height, QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        QPainter painter(&flat);
        painter.drawImage(0, 0, images::view(image));
    }
    return flat;
}

Page pageIn(QImage gray) {
    Page page;
    page.gray = std::move(gray);
    page.layout = recognition::PageLayout::of(page.gray);
    if (page.layout.isDark())
        page.gray.invertPixels();
    page.ground = recognition::PageLayout::backgroundOf(page.gray);
    return page;
}

// The ink of `page` on one side of its ground alone, dark on white; the rest is ground.
QImage oneSideOf(const Page& page, bool lighter) {
    QImage gray = page.gray.copy();
    int ground = page.ground;
    if (lighter) {
        gray.invertPixels();
        ground = 255 - ground;
    }
    ground = std::max(1, ground);
    for (int y = 0; y < gray.height(); ++y) {
        uchar* row = gray.scanLine(y);
        for (int x = 0; x < gray.width(); ++x)
            row[x] = static_cast<uchar>(std::min(static_cast<int>(row[x]), ground) * 255 / ground);
    }
    return gray;
}

// How many times the page is enlarged, by the height of its smaller lines.
int enlargement(const Page& page) {
    const int lineHeight = page.layout.smallLineHeight();
    const double area = static_cast<double>(page.gray.width()) * page.gray.height();
    const int factor = lineHeight < kTinyTextRows && area * 9 <= kLargestEnlargedArea ? 3 : 2;
    if (lineHeight > 0 && lineHeight < kSmallTextRows && area * factor * factor <= kLargestEnlargedArea)
        return factor;
    return 1;
}

void enlarge(Page& page, int factor) {
    if (factor == 1)
        return;
    page.scale = factor;
    page.gray = page.gray.scaled(page.gray.width() * factor, page.gray.height() * factor, Qt::IgnoreAspectRatio,
                                 Qt::SmoothTransformation);
}

void setPage(tesseract::TessBaseAPI& engine, const QImage& gray, double scale) {
    engine.SetImage(gray.constBits(), gray.width(), gray.height(), 1, static_cast<int>(gray.bytesPerLine()));
    engine.SetSourceResolution(static_cast<int>(std::lround(kScreenDotsPerInch * scale)));
}

// The boxes of the blocks of text that the whole-page layout, the command line's, finds
// on `gray` reduced `reduction` times, at the size of `gray`. Text set upright is left
// out: the lines are read as rows.
std::vector<QRect> textBlocks(tesseract::TessBaseAPI& engine, const QImage& gray, int reduction) {
    keepOpenMpToOneThreadHere();
    const QImage reduced = reduction == 1 ? gray
                                          : gray.scaled(gray.width() / reduction, gray.height() / reduction,
                                                        Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    engine.SetPageSegMode(tesseract::PSM_AUTO);
    setPage(engine, reduced, 1.0);
    std::vector<QRect> blocks;
    const std::unique_ptr<tesseract::PageIterator> it(engine.AnalyseLayout());
    if (!it)
        return blocks;
    do {
        int left = 0, top = 0, right = 0, bottom = 0;
        const tesseract::PolyBlockType type = it->BlockType();
        if (tesseract::PTIsTextType(type) && type != tesseract::PT_VERTICAL_TEXT &&
            it->BoundingBox(tesseract::RIL_BLOCK, &left, &top, &right, &bottom) && right > left && bottom > top)
            blocks.push_back(QRect(QPoint(left, top) * reduction, QPoint(right, bottom) * reduction - QPoint(1, 1)));
    } while (it->Next(tesseract::RIL_BLOCK));
    return blocks;
}

// A photo of a sheet on a busy ground, each grey of it, with all but the sheets the text
// the whole-page layout finds on its first grey stands on painted over; whether it was one.
bool keptToTextAreas(tesseract::TessBaseAPI& layout, std::vector<Page>& pages) {
    const Page& first = pages.front();
    if (!recognition::BusyGround::mayShow(first.gray, first.ground, first.layout))
        return false;
    const QSize size = first.gray.size();
    std::vector<QRect> blocks;
    for (const int reduction : recognition::BusyGround::reductions(size)) {
        blocks = textBlocks(layout, first.gray, reduction);
        std::erase_if(blocks, [&size](const QRect& block) { return recognition::BusyGround::isPattern(block, size); });
        if (!blocks.empty())
            break;
    }
    const auto areas = recognition::BusyGround::textAreas(first.gray, blocks);
    if (!areas)
        return false;
    for (Page& page : pages)
        page = pageIn(recognition::BusyGround::keptTo(page.gray, *areas));
    return true;
}

// `area`, where the layouts are to look, when it leaves at least half of `page` out; else
// none: kept to more, they would save too little to be worth it.
std::optional<QRect> smallPartOf(const Page& page, const QRect& area) {
    if (area.isEmpty() || static_cast<qint64>(area.width()) * area.height() * 2 >
                              static_cast<qint64>(page.gray.width()) * page.gray.height())
        return std::nullopt;
    return area;
}

// Round the ink of `page` that stands `contrast` greys from its ground, with room.
QRect lookedAt(const Page& page, int contrast) {
    return recognition::PageLayout::inkBounds(page.gray, page.ground, contrast)
        .adjusted(-kLookRoom, -kLookRoom, kLookRoom, kLookRoom)
        .intersected(page.gray.rect());
}

// The greys the image is read in, those with ink: the one that parts ink from ground
// best, and beside it the lightness when that is a colour channel. Light text on a
// saturated ground stands out in one channel; text of another colour on the same
// page may vanish in it, and the lightness still shows it. Both are enlarged alike,
// so that their boxes compare.
std::vector<Page> preparedPages(const LoadedImage& image, tesseract::TessBaseAPI& layout) {
    const QImage flat = flatOnWhite(image);
    const auto source = recognition::GreyChoice::bestSource(flat);
    std::vector<Page> pages;
    pages.push_back(pageIn(recognition::GreyChoice::grey(flat, source)));
    if (source != recognition::GreyChoice::Source::Lightness) {
        pages.push_back(pageIn(recognition::GreyChoice::grey(flat, recognition::GreyChoice::Source::Lightness)));
        // A saturated card's channel may show its confetti alone, and its lightness the
        // confetti darker and the lines lighter than the ground, or the other way round: the
        // layout parts ink from ground at one grey for the whole page and finds only the
        // confetti. Each side is shown apart instead.
        if (const Page lightness = pages.back(); lightness.layout.hasInkOnBothSides()) {
            pages.back() = pageIn(oneSideOf(lightness, false));
            pages.push_back(pageIn(oneSideOf(lightness, true)));
        }
    }
    std::erase_if(pages, [](const Page& page) { return !page.layout.hasInk(); });
    if (pages.empty())
        return pages;
    // Told before the page is turned dark on light, and straightened, which asks again.
    std::vector<bool> dark;
    for (const Page& page : pages)
        dark.push_back(page.layout.isDark());
    // Told as the page stands, before it is turned straight: the table's grain would
    // outweigh the sheet's rows in its slope.
    const bool kept = keptToTextAreas(layout, pages);
    // A photographed page is turned straight first: its lines are read in the boxes
    // round them, and a sloping line's box holds its neighbours' letters too.
    if (const double skew = recognition::PageSkew::angleOf(pages.front().gray, pages.front().ground); skew != 0.0) {
        for (Page& page : pages)
            page = pageIn(recognition::PageSkew::straightened(page.gray, skew, page.ground));
    }
    const int factor = enlargement(pages.front());
    for (size_t p = 0; p < pages.size(); ++p) {
        enlarge(pages[p], factor);
        // A dark screen's grey text, photographed, is far fainter than its title once the
        // photo's blur and the turning have thinned its strokes. On light photos and on
        // screenshots the deepened grey only moved boxes of rows already read whole.
        const bool grainy = recognition::GreyChoice::hasGrainyGround(pages[p].gray, pages[p].ground);
        pages[p].faintInk = dark[p] && grainy;
        // What the layouts would look at beyond the sheets is painted ground, which costs
        // them about as much as a page of text.
        if (kept)
            pages[p].bounds = lookedAt(pages[p], recognition::PageLayout::kInkContrast);
        // A light photo's few lines (a mail's head on a large screen) leave most of it bare
        // grain, which the layout of the page enlarged twice took longer over than the
        // command line over all of it. Not a dark screen's: its faint ink is parted from its
        // ground at the grey the whole page gives, which a part of it moves.
        else if (!dark[p] && grainy)
            pages[p].bounds = smallPartOf(pages[p], lookedAt(pages[p], kFaintInk));
        // A light sheet on a dark table or wall is, on the photo turned dark on light, one
        // mass of ink with the sheet's print inside it, and the table's grain reaches all of
        // the page: the layout of the bare table took longer than the command line's whole
        // reading of a receipt. The layouts look at the mass alone. A dark screen's text is
        // no such mass, and its faint grey lines may stand beyond its bright ones.
        else if (dark[p] && grainy) {
            const QRect mass = lookedAt(pages[p], recognition::PageLayout::kInkContrast);
            if (recognition::PageLayout::inkShare(pages[p].gray, pages[p].ground, mass) >= kSheetInk)
                pages[p].bounds = smallPartOf(pages[p], mass);
        }
    }
    return pages;
}

// Where the lines of text stand on the page, top to bottom, found on the whole page
// at once: a short value alone at the end of a row ("F14", "6") is taken for a speck
// when a part of the page is looked at without the rest. Sparse text, not a page of
// columns and paragraphs: a screenshot's text stands in toolbars, sidebars and cards.
std::vector<QRect> textLines(tesseract::TessBaseAPI& engine, const Page& page,
                             tesseract::PageSegMode mode = tesseract::PSM_SPARSE_TEXT) {
    keepOpenMpToOneThreadHere();
    engine.SetPageSegMode(mode);
    const QImage shown =
        page.deepened ? recognition::GreyChoice::withFaintInkDeepened(page.gray, page.ground) : page.gray;
    setPage(engine, shown, page.scale);
    if (page.bounds) {
        if (page.bounds->isEmpty())
            return {};
        engine.SetRectangle(page.bounds->left(), page.bounds->top(), page.bounds->width(), page.bounds->height());
    }
    std::vector<QRect> lines;
    const std::unique_ptr<tesseract::PageIterator> it(engine.AnalyseLayout());
    if (!it)
        return lines;
    do {
        int left = 0, top = 0, right = 0, bottom = 0;
        if (it->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom) && right > left && bottom > top)
            lines.push_back(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
    } while (it->Next(tesseract::RIL_TEXTLINE));
    return lines;
}

// A row beside a filled shape (a coloured button's light label and the dark address
// on the page beside it) holds ink of both kinds: read as one, the shape's side decides
// for the whole row and the other side comes back as garbage. The columns of `line`
// that stand on such a shape, the rows just above and below the line dark there on the
// page's light ground, each stretch at least as long as the line is high; none when no
// stretch does, or when the shape is under all of the line.
struct Fill {
    std::vector<bool> columns;
    int grey = 0;
};

// The grey of the shape under all of `line` (a chat's message bubble), from the rows
// just above and below it; none when those rows are the page's ground or ink.
std::optional<int> fillUnder(const Page& page, const QRect& line) {
    const int strip = std::max(1, line.height() / 4);
    const int above = line.top() - strip;
    const int below = line.bottom() + strip;
    if (page.ground < 128 || above < 0 || below >= page.gray.height())
        return std::nullopt;
    std::vector<int> greys;
    for (const int y : {above, below}) {
        const uchar* row = page.gray.constScanLine(y) + line.left();
        greys.insert(greys.end(), row, row + line.width());
    }
    std::nth_element(greys.begin(), greys.begin() + static_cast<qsizetype>(greys.size() / 2), greys.end());
    const int grey = greys[greys.size() / 2];
    if (page.ground - grey <= recognition::PageLayout::kInkContrast / 4 || grey < page.ground / 3)
        return std::nullopt;
    return grey;
}

Fill fillBeside(const Page& page, const QRect& line) {
    const int ground = page.ground;
    if (ground < 128)
        return {};
    const int strip = std::max(1, line.height() / 4);
    const int above = line.top() - strip;
    const int below = line.bottom() + strip;
    if (above < 0 || below >= page.gray.height())
        return {};
    const int dark = ground - recognition::PageLayout::kInkContrast;
    Fill fill;
    fill.columns.assign(static_cast<size_t>(line.width()), false);
    std::vector<int> fillGreys;
    for (int x = 0; x < line.width(); ++x) {
        int darkPixels = 0;
        for (const int top : {above, line.bottom() + 1}) {
            for (int y = top; y < top + strip; ++y)
                darkPixels += page.gray.constScanLine(y)[line.left() + x] < dark ? 1 : 0;
        }
        fill.columns[static_cast<size_t>(x)] = darkPixels * 4 >= 2 * strip * 3;
    }
    // Stretches too short for a word are a neighbour's strokes reaching into the strips.
    int filled = 0;
    for (int x = 0; x < line.width();) {
        int end = x;
        while (end < line.width() && fill.columns[static_cast<size_t>(end)])
            ++end;
        if (end - x < line.height())
            std::fill(fill.columns.begin() + x, fill.columns.begin() + end, false);
        else
            filled += end - x;
        x = end + 1;
    }
    if (filled == 0 || filled * 10 >= line.width() * 9)
        return {};
    for (int x = 0; x < line.width(); ++x) {
        if (!fill.columns[static_cast<size_t>(x)])
            continue;
        fillGreys.push_back(page.gray.constScanLine(above)[line.left() + x]);
        fillGreys.push_back(page.gray.constScanLine(below)[line.left() + x]);
    }
    std::nth_element(fillGreys.begin(), fillGreys.begin() + static_cast<qsizetype>(fillGreys.size() / 2), fillGreys.end());
    fill.grey = fillGreys[fillGreys.size() / 2];
    // The shape's rounded or soft edge beside a stretch, mostly of its grey in the line's
    // rows, is the shape's too: left as it is, it would be a stroke beside the text.
    const auto mostlyFill = [&](int x) {
        int alike = 0;
        for (int y = line.top(); y <= line.bottom(); ++y)
            alike += std::abs(page.gray.constScanLine(y)[line.left() + x] - fill.grey) < recognition::PageLayout::kInkContrast;
        return alike * 2 > line.height();
    };
    const std::vector<bool> stretches = fill.columns;
    for (int x = 0; x < line.width(); ++x) {
        if (!stretches[static_cast<size_t>(x)] || (x > 0 && stretches[static_cast<size_t>(x - 1)]))
            continue;
        for (int edge = x - 1; edge >= std::max(0, x - line.height() / 2) && mostlyFill(edge); --edge)
            fill.columns[static_cast<size_t>(edge)] = true;
    }
    for (int x = line.width() - 1; x >= 0; --x) {
        if (!stretches[static_cast<size_t>(x)] || (x + 1 < line.width() && stretches[static_cast<size_t>(x + 1)]))
            continue;
        for (int edge = x + 1; edge <= std::min(line.width() - 1, x + line.height() / 2) && mostlyFill(edge); ++edge)
            fill.columns[static_cast<size_t>(edge)] = true;
    }
    return fill;
}

// Whether the letters on the shape beside a line are lighter than its fill, as a
// button's label is; dark letters there stand on a bubble whose edge runs askew under
// the line, and are read as the rest of it.
bool lightOnFill(const Page& page, const QRect& line, const Fill& fill) {
    qint64 lighter = 0, darker = 0;
    for (int y = line.top(); y <= line.bottom(); ++y) {
        const uchar* row = page.gray.constScanLine(y) + line.left();
        for (int x = 0; x < line.width(); ++x) {
            if (!fill.columns[static_cast<size_t>(x)])
                continue;
            lighter += row[x] - fill.grey > recognition::PageLayout::kInkContrast ? 1 : 0;
            darker += fill.grey - row[x] > recognition::PageLayout::kInkContrast ? 1 : 0;
        }
    }
    return lighter >= darker;
}

// The page round `line`, with room of half its height on every side: a lone bold letter's
// own box is mostly ink, and the line's own ground is the grey most of that room holds.
QImage roundLine(const QImage& gray, const QRect& line) {
    const int room = line.height() / 2;
    return gray.copy(line.adjusted(-room, -room, room, room).intersected(gray.rect()));
}

// One line of the page as the only ink on a blank canvas a little larger than the
// line: a neighbour's descenders never enter it. Light letters on a dark band (an
// issuer's name on a ticket's coloured top) are turned dark on light: the page's
// grey is chosen for most of the page, not for every part of it. Beside a filled
// shape only the shape's part is turned, its fill to the page's white.
QImage lineCanvas(const Page& page, const QRect& line, int margin = kLineMargin) {
    QImage canvas(line.width() + 2 * margin, line.height() + 2 * margin, QImage::Format_Grayscale8);
    if (const Fill fill = fillBeside(page, line); !fill.columns.empty() && lightOnFill(page, line, fill)) {
        canvas.fill(255);
        const int span = std::max(1, 255 - fill.grey);
        for (int y = 0; y < line.height(); ++y) {
            const uchar* from = page.gray.constScanLine(line.top() + y) + line.left();
            uchar* to = canvas.scanLine(y + margin) + margin;
            for (int x = 0; x < line.width(); ++x) {
                const int grey = from[x];
                to[x] = fill.columns[static_cast<size_t>(x)]
                            ? static_cast<uchar>(255 - std::clamp((grey - fill.grey) * 255 / span, 0, 255))
                            : static_cast<uchar>(grey);
            }
        }
        return canvas;
    }
    const QImage nearby = roundLine(page.gray, line);
    const int nearGround = recognition::PageLayout::backgroundOf(nearby);
    const bool light = recognition::PageLayout::hasLightInk(nearby, nearGround);
    // Dark letters on a bubble's fill are read against the fill made paper: against its
    // grey the engine loses the thin parts of its letters (a Q's tail, a slash).
    if (const auto fill = light ? std::nullopt : fillUnder(page, line)) {
        canvas.fill(255);
        for (int y = 0; y < line.height(); ++y) {
            const uchar* from = page.gray.constScanLine(line.top() + y) + line.left();
            uchar* to = canvas.scanLine(y + margin) + margin;
            for (int x = 0; x < line.width(); ++x)
                to[x] = static_cast<uchar>(std::min(255, from[x] * 255 / *fill));
        }
        return canvas;
    }
    // The room round the line is the line's own ground: white round a photographed dark
    // screen's grey ground (light after turning) is what the engine parts from the rest,
    // and then the whole line is ink to it and reads as nothing.
    canvas.fill(nearGround);
    for (int y = 0; y < line.height(); ++y)
        std::copy_n(page.gray.constScanLine(line.top() + y) + line.left(), line.width(),
                    canvas.scanLine(y + margin) + margin);
    if (light)
        canvas.invertPixels();
    return canvas;
}

// The pieces of one line of the page, whether it holds a word surely read, and
// whether it holds a link, a date or a time.
struct ReadLine {
    std::vector<TextPiece> pieces;
    bool sure = false;
    bool fact = false;
    // A lone word of a link's characters read too unsurely to count as text: kept only
    // right under a row that ends in a link, whose end it may be.
    std::vector<TextPiece> unsure;
    // Whether the line was read a second time, its letters weighed by both readings.
    bool readTwice = false;
};

// The characters other than `read` that the engine weighed for the glyph `symbol`
// points at, each of some weight beside the one it chose.
QString alternativesAt(const tesseract::ResultIterator& symbol, const QString& read) {
    // Choices weighed less than this (the chosen one's weight is 90 and more) are the
    // engine's noise: measured on link pictures of every face and size, those it weighs
    // more are the characters a misread glyph was.
    constexpr float kLeastWeight = 40.0f;
    QString alternatives;
    tesseract::ChoiceIterator choice(symbol);
    do {
        const char* text = choice.GetUTF8Text();
        if (!text || choice.Confidence() < kLeastWeight)
            continue;
        const QString weighed = QString::fromUtf8(text);
        if (weighed.size() == 1 && weighed != read && !alternatives.contains(weighed))
            alternatives += weighed;
    } while (choice.Next());
    return alternatives;
}

// The glyphs of the word `word` points at, boxed in pixels of the image it read.
std::vector<recognition::ReadGlyph> glyphsOf(const tesseract::ResultIterator& word) {
    std::vector<recognition::ReadGlyph> glyphs;
    tesseract::ResultIterator it(word);
    constexpr auto kSymbol = tesseract::RIL_SYMBOL;
    while (!it.Empty(kSymbol)) {
        const std::unique_ptr<char, TextDeleter> text(it.GetUTF8Text(kSymbol));
        int left = 0, top = 0, right = 0, bottom = 0;
        if (!text || !it.BoundingBox(kSymbol, &left, &top, &right, &bottom))
            return {};
        const QString read = QString::fromUtf8(text.get());
        glyphs.push_back({read, QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)), it.Confidence(kSymbol),
                          alternativesAt(it, read)});
        if (it.IsAtFinalElement(tesseract::RIL_WORD, kSymbol) || !it.Next(kSymbol))
            break;
    }
    return glyphs;
}

// How each UTF-16 unit of the glyphs' joined texts was read.
std::vector<LetterReading> lettersOf(const std::vector<recognition::ReadGlyph>& glyphs) {
    std::vector<LetterReading> letters;
    for (const recognition::ReadGlyph& glyph : glyphs) {
        LetterReading letter;
        letter.fromGlyph = true;
        letter.confidence = static_cast<quint8>(std::clamp(std::lround(glyph.confidence), 0L, 100L));
        letter.alternatives = glyph.alternatives;
        letter.toldByInk = glyph.toldByInk;
        letters.insert(letters.end(), static_cast<size_t>(glyph.text.size()), letter);
    }
    return letters;
}

// A run of letters and digits long enough to be an id wrapped onto a row of its own,
// mixing letters with digits or its cases as no word does: with a letter's case or a
// zero misread ("k90QUXVWVVV", "UUgOWGEO") it may not look like a piece of a link until
// its glyphs are told by their ink.
bool mayBeAnId(const QString& text) {
    constexpr qsizetype kShortestId = 8;
    if (text.size() < kShortestId)
        return false;
    qsizetype digits = 0, capitals = 0, small = 0, capitalsAfterFirst = 0;  // capitals: a leading one
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9')
            ++digits;
        else if (c >= u'A' && c <= u'Z')
            (i > 0 ? capitalsAfterFirst : capitals) += 1;
        else if (c >= u'a' && c <= u'z')
            ++small;
        else
            return false;
    }
    return (digits > 0 && capitals + capitalsAfterFirst + small > 0) || (small > 0 && capitalsAfterFirst > 0);
}

// Whether each of `text`'s characters may stand in a link.
bool madeOfLinkCharacters(QStringView text) {
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.unicode() < 128 && (c.isLetterOrNumber() || QStringView(u"-._~/?=&%@").contains(c));
    });
}

// Whether a word of a line that holds a link may be a piece of it: besides what looks like
// a link's part or an id, a run of a GUID's letters, digits and dashes wrapped apart from
// the rest ("2f988bf-86f1-4"), which mixes letters with digits as no word does.
bool mayBeOfALink(const QString& text) {
    if (recognition::TextLikeness::isPartOfALink(text) || mayBeAnId(text))
        return true;
    const auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    const auto letter = [](QChar c) { return c.isLetter(); };
    return madeOfLinkCharacters(text) && std::any_of(text.cbegin(), text.cend(), digit) &&
           std::any_of(text.cbegin(), text.cend(), letter);
}

// The letters of a word read from `glyphs`, those whose ink shows a glyph lost beside
// them or one of another descent than their character's marked as read otherwise.
std::vector<LetterReading> lettersWeighedByInk(const std::vector<recognition::ReadGlyph>& glyphs, const QImage& canvas) {
    std::vector<LetterReading> letters = lettersOf(glyphs);
    if (letters.size() != glyphs.size())
        return letters;
    std::vector<QRect> boxes;
    std::vector<QString> characters;
    for (const recognition::ReadGlyph& glyph : glyphs) {
        boxes.push_back(glyph.box);
        characters.push_back(glyph.text);
    }
    std::vector<size_t> doubted = recognition::LetterDoubts::besideUnreadInk(boxes, canvas);
    const std::vector<size_t> descents = recognition::LetterDoubts::againstTheirDescent(characters, boxes, canvas);
    doubted.insert(doubted.end(), descents.cbegin(), descents.cend());
    for (const size_t i : doubted) {
        letters[i].second = LetterReading::SecondReading::differs;
        letters[i].secondCharacter = QChar();
    }
    for (const size_t i : descents)
        letters[i].againstItsInk = true;
    return letters;
}

// A link's word with a glyph the engine read twice given once and the glyphs whose shape
// another character shares told by their ink; other words as read. Each with how its
// letters were read: where the ink told a glyph otherwise than the engine read it, the
// engine was not sure of what the glyph is. `asLink`: the word is a piece of a link's
// word, whatever its text looks like.
recognition::ReadWord withGlyphsReadOnce(const tesseract::ResultIterator& word, recognition::ReadWord read,
                                         const QImage& canvas, bool asLink = false) {
    const std::vector<recognition::ReadGlyph> glyphs = glyphsOf(word);
    // Glyphs that do not spell the word were not read as it was: nothing to mend by, and
    // each letter as sure as the word.
    if (recognition::spelled(glyphs) != read.text)
        return read;
    if (!asLink && !recognition::TextLikeness::isPartOfALink(read.text) && !mayBeAnId(read.text)) {
        read.letters = lettersWeighedByInk(glyphs, canvas);
        return read;
    }
    const std::vector<recognition::ReadGlyph> once = recognition::DoubledGlyphs::givenOnce(glyphs, canvas);
    std::vector<recognition::ReadGlyph> settled = recognition::GlyphShapes::settled(once, canvas);
    if (settled.size() == once.size()) {
        for (size_t i = 0; i < settled.size(); ++i) {
            if (settled[i].text != once[i].text) {
                settled[i].confidence = 0;
                settled[i].alternatives += once[i].text;
            }
        }
    }
    read.text = recognition::spelled(settled);
    read.letters = lettersWeighedByInk(settled, canvas);
    if (static_cast<qsizetype>(settled.size()) == read.text.size()) {
        for (const recognition::ReadGlyph& glyph : settled)
            read.glyphs.push_back(glyph.box);
    }
    return read;
}

// The words of `canvas`, read as one line, boxed in pixels of the page at `offset`, specks
// and all; `asLink`: each a piece of a link's word.
std::vector<recognition::ReadWord> wordsAsRead(tesseract::TessBaseAPI& engine, const QImage& canvas, double scale,
                                               QPoint offset, bool asLink = false) {
    std::vector<recognition::ReadWord> words;
    engine.SetPageSegMode(tesseract::PSM_SINGLE_LINE);
    setPage(engine, canvas, scale);
    if (engine.Recognize(nullptr) != 0)
        return words;
    const std::unique_ptr<tesseract::ResultIterator> it(engine.GetIterator());
    if (!it)
        return words;
    constexpr auto kWord = tesseract::RIL_WORD;
    do {
        if (it->Empty(kWord))
            continue;
        const std::unique_ptr<char, TextDeleter> text(it->GetUTF8Text(kWord));
        const float confidence = it->Confidence(kWord);
        int left = 0, top = 0, right = 0, bottom = 0;
        if (!text || !it->BoundingBox(kWord, &left, &top, &right, &bottom))
            continue;
        words.push_back(
            withGlyphsReadOnce(*it,
                               {QString::fromUtf8(text.get()),
                                QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).translated(offset), confidence},
                               canvas, asLink));
        for (QRect& glyph : words.back().glyphs)
            glyph.translate(offset);
    } while (it->Next(kWord));
    return words;
}

// The words of `canvas`, read as one line, boxed in pixels of the page at `offset`.
std::vector<recognition::ReadWord> readWords(tesseract::TessBaseAPI& engine, const QImage& canvas, double scale,
                                             QPoint offset) {
    return recognition::TextLikeness::withoutSpecks(wordsAsRead(engine, canvas, scale, offset));
}

// Words that do not read as text but are made of letters and digits, as a line
// read right and unsurely is; grain comes back as strokes and dots.
bool worthReadingAgain(const std::vector<recognition::ReadWord>& words) {
    if (words.empty() || recognition::TextLikeness::readsAsText(words))
        return false;
    int letters = 0;
    for (const recognition::ReadWord& word : words) {
        const auto count =
            std::count_if(word.text.cbegin(), word.text.cend(), [](QChar c) { return c.isLetterOrNumber(); });
        if (count == 0)
            return false;
        letters += static_cast<int>(count);
    }
    return letters >= 2;
}

// How surely the engine read the line's links: the least confidence among their
// words, none when the line holds no link.
std::optional<float> linkConfidence(const std::vector<recognition::ReadWord>& words) {
    std::optional<float> least;
    for (const recognition::ReadWord& word : words) {
        if (recognition::TextLikeness::isPartOfALink(word.text))
            least = std::min(least.value_or(word.confidence), word.confidence);
    }
    return least;
}

// Whether a letter of a word that is part of a link, or may be an id wrapped off one,
// was read less than surely, or with another character weighed for it.
bool doubtsALinksLetter(const std::vector<recognition::ReadWord>& words) {
    return std::any_of(words.cbegin(), words.cend(), [](const recognition::ReadWord& word) {
        const std::vector<LetterReading> letters = recognition::lettersOf(word);
        return (recognition::TextLikeness::isPartOfALink(word.text) || mayBeAnId(word.text)) &&
               std::any_of(letters.cbegin(), letters.cend(), [](const LetterReading& letter) {
                   return letter.confidence < LetterReading::kSure || !letter.alternatives.isEmpty();
               });
    });
}

// The words of `canvas` read at twice its size, boxed in pixels of the page, specks and all.
std::vector<recognition::ReadWord> wordsAsReadEnlarged(tesseract::TessBaseAPI& engine, const QImage& canvas,
                                                       double scale, QPoint offset) {
    const QImage large =
        canvas.scaled(canvas.width() * 2, canvas.height() * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    std::vector<recognition::ReadWord> words = wordsAsRead(engine, large, scale * 2, QPoint());
    const auto halved = [offset](const QRect& box) {
        return QRect(box.left() / 2, box.top() / 2, std::max(1, box.width() / 2), std::max(1, box.height() / 2))
            .translated(offset);
    };
    for (recognition::ReadWord& word : words) {
        word.box = halved(word.box);
        for (QRect& glyph : word.glyphs)
            glyph = halved(glyph);
    }
    return words;
}

float meanConfidence(const std::vector<recognition::ReadWord>& words) {
    float sum = 0;
    for (const recognition::ReadWord& word : words)
        sum += word.confidence;
    return words.empty() ? 0 : sum / static_cast<float>(words.size());
}

// How far apart the light and the dark of `box` lie on `page`, leaving out the few
// greys of either end that a speck or an edge gives.
int spread(const Page& page, const QRect& box) {
    std::array<int, 256> histogram{};
    const QRect inside = box.intersected(page.gray.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const uchar* row = page.gray.constScanLine(y);
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++histogram[row[x]];
    }
    const qint64 count = static_cast<qint64>(inside.width()) * inside.height();
    const qint64 end = count / 20;
    int dark = 0, light = 255;
    for (qint64 seen = 0; dark < 255 && seen + histogram[dark] <= end; ++dark)
        seen += histogram[dark];
    for (qint64 seen = 0; light > 0 && seen + histogram[light] <= end; --light)
        seen += histogram[light];
    return std::max(0, light - dark);
}

// Whether the layout boxed a filled shape (a chat's bubble) whose text this grey does not
// show: white letters on a blue bubble vanish in the blue channel. Given to the engine, the
// bare fill's rounded ends come back as letters ("PF").
bool blankShape(const Page& page, const QRect& line) {
    if (!recognition::FilledShapes::isShape(page.gray, page.ground, line))
        return false;
    const int inset = line.height() / 4;
    const QRect inside = line.adjusted(line.height() / 2, inset, -line.height() / 2, -inset);
    return inside.isValid() && spread(page, inside) < recognition::PageLayout::kInkContrast;
}

// A doubted word of a link is read a third time alone at this many times its size: neither
// the line's own size nor twice it, the sizes of its first two readings.
constexpr int kWordAloneFactor = 3;

// Whether a letter read alike twice is one beside which the engine weighed another: only
// a reading of other pixels tells whether the two readings share the engine's one slip.
bool weighedAnotherTwice(const LetterReading& letter) {
    return letter.second == LetterReading::SecondReading::agrees && !letter.alternatives.isEmpty();
}

// How much blank is left round a word read alone, in the word's pixels.
int roomRound(const QRect& box) {
    return std::max(2, box.height() / 2);
}

// `canvas`'s part under `box` (in its own pixels) with blank room round it: a neighbour's
// glyphs at the crop's edge come back as letters.
QImage wordCut(const QImage& canvas, const QRect& box) {
    const int room = roomRound(box);
    const QRect part = box.adjusted(-room, -room, room, room);
    QImage alone(part.size(), QImage::Format_Grayscale8);
    alone.fill(255);
    const QRect inked = box.adjusted(-1, -room, 1, room).intersected(canvas.rect());
    for (int y = inked.top(); y <= inked.bottom(); ++y)
        std::copy_n(canvas.constScanLine(y) + inked.left(), inked.width(),
                    alone.scanLine(y - part.top()) + (inked.left() - part.left()));
    return alone;
}

// `canvas`'s part under `box` with room round it, three times its size and in black and
// white: the pixels the engine reads differ from the line's at its own size and at twice
// it, as they would in another picture of the same text.
QImage wordAlone(const QImage& canvas, const QRect& box) {
    const QImage alone = wordCut(canvas, box);
    const QSize part = alone.size();
    QImage large = alone.scaled(part.width() * kWordAloneFactor, part.height() * kWordAloneFactor,
                                Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    std::array<int, 256> histogram{};
    for (int y = 0; y < large.height(); ++y) {
        const uchar* row = large.constScanLine(y);
        for (int x = 0; x < large.width(); ++x)
            ++histogram[row[x]];
    }
    const auto [darkest, lightest] = [&histogram] {
        int dark = 0, light = 255;
        while (dark < 255 && histogram[dark] == 0)
            ++dark;
        while (light > 0 && histogram[light] == 0)
            --light;
        return std::pair{dark, light};
    }();
    const int threshold = (darkest + lightest) / 2;
    for (int y = 0; y < large.height(); ++y) {
        uchar* row = large.scanLine(y);
        for (int x = 0; x < large.width(); ++x)
            row[x] = row[x] < threshold ? 0 : 255;
    }
    return large;
}

// Whether the third reading holds a stroke ("1", "l") for the word's letter `i`, read an
// "f" or a "t" alike twice, whose glyph's ink at the line's own size shows its stem crossed
// by a bar as no stroke's is: at three times its size in black and white the engine lost
// the bar, and that reading tells nothing of the letter.
bool strokeForACrossedStem(const recognition::ReadWord& word, size_t i, const QImage& canvas, QPoint offset) {
    const LetterReading& letter = word.letters[i];
    const auto at = static_cast<qsizetype>(i);
    return letter.third == LetterReading::SecondReading::differs &&
           QStringView(u"1lI|").contains(letter.thirdCharacter) && (word.text[at] == u'f' || word.text[at] == u't') &&
           word.glyphs.size() == word.letters.size() &&
           recognition::CrossedStems::crossed(canvas, word.glyphs[i].translated(-offset));
}

// Each doubted word of a link, read alike twice, read a third time alone: its letters
// marked by whether that reading holds them alike.
void markThirdReading(tesseract::TessBaseAPI& engine, std::vector<recognition::ReadWord>& words, const QImage& canvas,
                      double scale, QPoint offset) {
    for (recognition::ReadWord& word : words) {
        word.letters = recognition::lettersOf(word);
        if (!mayBeOfALink(word.text) || std::none_of(word.letters.cbegin(), word.letters.cend(), weighedAnotherTwice))
            continue;
        const QRect box = word.box.translated(-offset);
        const std::vector<recognition::ReadWord> third = recognition::TextLikeness::withoutSpecks(
            wordsAsRead(engine, wordAlone(canvas, box), scale * kWordAloneFactor, QPoint(), true));
        std::vector<recognition::ReadWord> alone{word};
        for (LetterReading& letter : alone.front().letters) {
            letter.second = LetterReading::SecondReading::notMade;
            letter.secondCharacter = QChar();
        }
        recognition::LetterDoubts::markSecondReading(alone, third);
        for (size_t i = 0; i < word.letters.size(); ++i) {
            if (!weighedAnotherTwice(word.letters[i]))
                continue;
            word.letters[i].third = alone.front().letters[i].second;
            word.letters[i].thirdCharacter = alone.front().letters[i].secondCharacter;
            if (strokeForACrossedStem(word, i, canvas, offset)) {
                word.letters[i].third = LetterReading::SecondReading::notMade;
                word.letters[i].thirdCharacter = QChar();
            }
        }
    }
}

// The line's letters marked by its second reading `again`. A word of a link the second
// reading dropped tells nothing of its letters: weighed against the rest, that run would
// shift what lies on the letters round it. Such a word is read a second time alone at the
// second reading's size (`enlarged`: twice the line's own), and its letters weighed by that.
void markSecondReading(tesseract::TessBaseAPI& engine, std::vector<recognition::ReadWord>& words,
                       const std::vector<recognition::ReadWord>& again, const QImage& canvas, double scale,
                       QPoint offset, bool enlarged) {
    const std::vector<size_t> dropped = recognition::DroppedWords::markSecondReadingApart(
        words, again,
        [](const recognition::ReadWord& word) { return word.text.size() > 1 && mayBeOfALink(word.text); });
    for (const size_t w : dropped) {
        std::vector<recognition::ReadWord> alone{std::move(words[w])};
        const QRect box = alone.front().box.translated(-offset);
        const QImage cut = wordCut(canvas, box);
        const QPoint origin = alone.front().box.topLeft() - QPoint(roomRound(box), roomRound(box));
        const std::vector<recognition::ReadWord> aloneAgain = recognition::TextLikeness::withoutSpecks(
            enlarged ? wordsAsReadEnlarged(engine, cut, scale, origin) : wordsAsRead(engine, cut, scale, origin));
        recognition::LetterDoubts::markSecondReading(alone, aloneAgain);
        words[w] = std::move(alone.front());
    }
}

ReadLine readLine(tesseract::TessBaseAPI& engine, const Page& page, const QRect& line, bool readTwice = false) {
    if (blankShape(page, line))
        return {};
    keepOpenMpToOneThreadHere();
    const QImage canvas = lineCanvas(page, line);
    const QPoint offset = line.topLeft() - QPoint(kLineMargin, kLineMargin);
    // A line of small print on a page not enlarged for it is read at twice its size: a
    // sidebar's stamps beside a column of large print leave the page's rows of ink tall, and
    // at their own size the engine reads their "13" as "a" and "14:30" as "1430".
    const bool smallPrint = recognition::LineBoxes::isSmallPrint(line.height(), sizeOf(page));
    std::vector<recognition::ReadWord> words = smallPrint ? wordsAsReadEnlarged(engine, canvas, page.scale, offset)
                                                          : wordsAsRead(engine, canvas, page.scale, offset);
    // The engine reads nothing at all, not even specks, on a line of print so heavy and
    // tight that its letters make one blot ("7FEB2027" in a black face) when the blot
    // nearly fills the canvas; with a line's height of blank round it, it reads the line.
    const bool readNothing = words.empty();
    words = recognition::TextLikeness::withoutSpecks(std::move(words));
    if (readNothing || worthReadingAgain(words)) {
        // Read right but unsurely ("21 NOV" at 31), a short line is often read
        // surely with more blank round it; kept only if it then reads as text.
        const int wide = line.height();
        std::vector<recognition::ReadWord> again =
            readWords(engine, lineCanvas(page, line, wide), page.scale, line.topLeft() - QPoint(wide, wide));
        if (recognition::TextLikeness::readsAsText(again) && meanConfidence(again) > meanConfidence(words))
            words = std::move(again);
    }
    // A link's letters are random: no word around them tells a misread one, and a
    // link one letter off opens nothing. A line holding a letter of a link the engine
    // doubts is read again at another size (twice its size, or its own where it was
    // read enlarged): the surer reading is kept, each of its letters marked by whether
    // the other holds it alike.
    const auto doubt = linkConfidence(words);
    const bool twice = readTwice || (doubt && (*doubt < kDoubtedLink || doubtsALinksLetter(words)));
    if (twice) {
        std::vector<recognition::ReadWord> again = recognition::TextLikeness::withoutSpecks(
            smallPrint ? wordsAsRead(engine, canvas, page.scale, offset)
                       : wordsAsReadEnlarged(engine, canvas, page.scale, offset));
        // A link the engine doubts on the whole reads clearer enlarged, where the page was
        // not enlarged three times already: its surer reading is the one kept. Otherwise
        // the first reading stands, and the second only weighs its letters.
        const auto surer = linkConfidence(again);
        const bool swapped =
            !smallPrint && page.scale < kTinyScale && doubt && *doubt < kDoubtedLink && surer && *surer > *doubt;
        if (swapped)
            std::swap(words, again);
        markSecondReading(engine, words, again, canvas, page.scale, offset, !smallPrint && !swapped);
        markThirdReading(engine, words, canvas, page.scale, offset);
    }
    // A box no wider than one letter holds one: a lone round capital read as a line
    // comes back doubled by its small letter ("Cc", "Oo").
    if (line.width() <= line.height() && words.size() == 1 && words.front().text.size() == 2 &&
        words.front().text[0].isUpper() && words.front().text[1] == words.front().text[0].toLower()) {
        words.front().letters = recognition::lettersOf(words.front());
        words.front().text.truncate(1);
        words.front().letters.resize(1);
    }
    recognition::LetterDoubts::markUnreadInk(words, canvas, offset, line);
    ReadLine read;
    read.readTwice = twice;
    if (!recognition::TextLikeness::readsAsText(words)) {
        if (words.size() == 1 && madeOfLinkCharacters(words.front().text))
            recognition::appendLinePieces(words, page.gray.size(), read.unsure);
        return read;
    }
    read.sure = recognition::TextLikeness::holdsSureWord(words);
    read.fact = recognition::TextLikeness::holdsLinkDateOrTime(words);
    recognition::appendLinePieces(words, page.gray.size(), read.pieces);
    return read;
}

// A line of one of the greys, and the lines of the first grey it lies over: the same
// text, shown in both.
struct PageLine {
    size_t page = 0;
    QRect box;
    std::vector<size_t> shown;
    // The grey its letters are read in, where that is not its own.
    std::optional<size_t> readIn;
};
using PageLines = std::vector<PageLine>;

bool overlapMostly(const QRect& one, const QRect& other) {
    const QRect shared = one.intersected(other);
    const auto area = [](const QRect& box) { return static_cast<qint64>(box.width()) * box.height(); };
    return !shared.isEmpty() && area(shared) * 2 >= std::min(area(one), area(other));
}

// The layout parts ink from ground at one grey for the whole page, set mostly by its
// strong ink (a title, a filled button); a photographed dark screen's grey text lies
// about that grey, and its rows come back broken into specks ("1", "a", "14:30"). Such a
// page is looked at again with its faint ink deepened: a box found there that holds two
// or more of the plain look's boxes takes their place. Only those: grain and the glow of
// lights, deepened too, would otherwise be boxes of their own.
// `ground` is the grey `boxes` were mended against.
void rejoinBrokenRows(tesseract::TessBaseAPI& engine, const Page& page, int ground, std::vector<QRect>& boxes) {
    // A row broken apart leaves boxes side by side on its rows; where no two boxes share
    // their rows there is nothing to rejoin, and the look costs as much as the layout's
    // first (a photographed page of a few rows on a wall).
    const auto sideBySide = [](const QRect& one, const QRect& other) {
        return one != other && one.top() <= other.center().y() && other.center().y() <= one.bottom() &&
               other.top() <= one.center().y() && one.center().y() <= other.bottom();
    };
    // Nor where the boxes stand on a ground the deepening leaves as it is: a receipt on a
    // dark table, its rows light on the sheet once the page is turned, looks the same
    // deepened, its label and amount as far apart.
    const auto deepened = [&](const QRect& box) {
        return recognition::GreyChoice::deepeningReaches(
            recognition::PageLayout::backgroundOf(roundLine(page.gray, box)), page.ground);
    };
    std::vector<bool> onDeepenedGround(boxes.size());
    std::transform(boxes.cbegin(), boxes.cend(), onDeepenedGround.begin(), deepened);
    const auto brokenApart = [&](size_t one, size_t other) {
        return onDeepenedGround[one] && onDeepenedGround[other] && sideBySide(boxes[one], boxes[other]);
    };
    bool anyBroken = false;
    for (size_t one = 0; one < boxes.size() && !anyBroken; ++one) {
        for (size_t other = one + 1; other < boxes.size() && !anyBroken; ++other)
            anyBroken = brokenApart(one, other);
    }
    if (!anyBroken)
        return;
    Page deep{page.gray, page.scale, {}, page.ground, page.faintInk, true, page.bounds};
    for (const QRect& row :
         recognition::LineBoxes::mended(page.gray, ground, textLines(engine, deep), {}, sizeOf(page))) {
        const auto held = [&row](const QRect& box) { return row.contains(box.center()); };
        const auto first = std::find_if(boxes.begin(), boxes.end(), held);
        if (std::count_if(boxes.cbegin(), boxes.cend(), held) < 2)
            continue;
        *first = row;
        boxes.erase(std::remove_if(std::next(first), boxes.end(), held), boxes.end());
    }
}

PageLines pageLines(tesseract::TessBaseAPI& engine, const std::vector<Page>& pages) {
    PageLines lines;
    size_t firstGrey = 0;
    for (size_t p = 0; p < pages.size(); ++p) {
        const Page& page = pages[p];
        const int ground = recognition::PageLayout::backgroundOf(page.gray);
        // A box the layout put round a filled shape (a button) is no line to widen over
        // the text beside the shape.
        const std::vector<QRect> laidOut = textLines(engine, page);
        std::vector<QRect> shapes;
        std::copy_if(laidOut.cbegin(), laidOut.cend(), std::back_inserter(shapes),
                     [&](const QRect& box) { return recognition::FilledShapes::isShape(page.gray, ground, box); });
        std::vector<QRect> boxes = recognition::LineBoxes::mended(page.gray, ground, laidOut, shapes, sizeOf(page));
        if (page.faintInk)
            rejoinBrokenRows(engine, page, ground, boxes);
        for (const QRect& box : recognition::LineBoxes::withLoneCharacters(page.gray, ground, boxes, sizeOf(page))) {
            PageLine line{p, box, {}};
            for (size_t i = 0; i < firstGrey; ++i) {
                if (overlapMostly(lines[i].box, box))
                    line.shown.push_back(i);
            }
            lines.push_back(std::move(line));
        }
        if (p == 0)
            firstGrey = lines.size();
    }
    return lines;
}

// Small text beside much larger text (a boarding pass's labels over its values, a
// city's name under its airport's code) is taken by the layout for specks, however
// clear it is: looked at again with every line found blanked out, the page shows it.
// The boxes found there that no line of `lines` meets.
// With `shapesOnly`, only the look through filled shapes: where the layout found no line
// at all, it may have taken all of the page's text for pictures.
std::vector<QRect> missedLines(tesseract::TessBaseAPI& engine, const Page& page, const PageLines& lines,
                               bool shapesOnly = false) {
    const int ground = recognition::PageLayout::backgroundOf(page.gray);
    Page blanked{page.gray.copy(), page.scale, {}, page.ground, false, false, page.bounds};
    const QRect all = blanked.gray.rect();
    // A box the layout put round a whole filled shape (a bubble read as nothing) is left
    // for the look through the shapes below, which finds the rows inside it.
    std::vector<bool> shape(lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
        shape[i] = recognition::FilledShapes::isShape(page.gray, ground, lines[i].box);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (shape[i])
            continue;
        const QRect box =
            lines[i].box.adjusted(-kBlankedRoom, -kBlankedRoom, kBlankedRoom, kBlankedRoom).intersected(all);
        // Blanked in the grey round the line: a photographed sheet's lines blanked in the
        // wall's grey would be blocks of ink on it, and the sheet never bare (below).
        const int lineGround = recognition::PageLayout::backgroundOf(roundLine(page.gray, box));
        for (int y = box.top(); y <= box.bottom(); ++y)
            std::fill_n(blanked.gray.scanLine(y) + box.left(), box.width(), static_cast<uchar>(lineGround));
    }
    recognition::GreyChoice::evenShadesOfGround(blanked.gray, ground);
    if (!recognition::PageLayout::showsInk(blanked.gray))
        return {};
    // All that is left may be a photographed sheet, its lines blanked, on the wall or the
    // table round it: nothing on it to look for, though the layout takes as long over the
    // bare sheet as over the whole photo.
    const QRect inked = recognition::PageLayout::inkBounds(blanked.gray, ground)
                            .adjusted(-kLookRoom, -kLookRoom, kLookRoom, kLookRoom)
                            .intersected(all);
    if (!recognition::PageLayout::showsInkInside(blanked.gray, inked))
        return {};
    const auto boxesOn = [](tesseract::TessBaseAPI& looking, const Page& look, int lookGround,
                            tesseract::PageSegMode mode) {
        return recognition::LineBoxes::withLoneCharacters(
            look.gray, lookGround,
            recognition::LineBoxes::mended(look.gray, lookGround, textLines(looking, look, mode), {}, sizeOf(look)),
            sizeOf(look));
    };
    const auto boxesOf = [&](const Page& look, int lookGround, tesseract::PageSegMode mode) {
        return boxesOn(engine, look, lookGround, mode);
    };
    // The layout of whole pages (below) is asked of the blanked page on an engine of its own
    // while the sparse layout looks at it: where that look finds nothing, the page is the
    // same for both, and a photo's two looks take as long as one. The copy shares the
    // page's pixels until the blanking below changes them.
    tesseract::TessBaseAPI wholePages;
    std::future<std::vector<QRect>> wholePagesLook;
    if (!shapesOnly) {
        wholePages.InitForAnalysePage();
        wholePagesLook = core::alongside([&wholePages, &boxesOn, look = blanked, ground] {
            return boxesOn(wholePages, look, ground, tesseract::PSM_AUTO);
        });
    }
    std::vector<QRect> found;
    const auto keepNew = [&](const std::vector<QRect>& boxes, bool throughShapes) {
        for (const QRect& box : boxes) {
            const auto meets = [&box](const QRect& other) { return other.intersects(box); };
            if (std::none_of(lines.cbegin(), lines.cend(), [&](const PageLine& line) {
                    return meets(line.box) && !(throughShapes && shape[static_cast<size_t>(&line - lines.data())]);
                }))
                recognition::LineBoxes::addFoundLater(found, box);
        }
    };
    if (!shapesOnly) {
        found = boxesOf(blanked, ground, tesseract::PSM_SPARSE_TEXT);
        // A box round small print's small letters alone is grown over their ascenders and
        // descenders, but never up to a line found, whose letters' edges it would read again.
        const std::vector<QRect> grown = recognition::LineBoxes::grownOverTheirInk(blanked.gray, ground, found);
        for (size_t i = 0; i < found.size(); ++i) {
            const QRect reach =
                grown[i].adjusted(-kBlankedRoom - 1, -kBlankedRoom - 1, kBlankedRoom + 1, kBlankedRoom + 1);
            if (std::none_of(lines.cbegin(), lines.cend(),
                             [&](const PageLine& line) { return line.box.intersects(reach); }))
                found[i] = grown[i];
        }
        std::erase_if(found, [&](const QRect& box) {
            return std::any_of(lines.cbegin(), lines.cend(),
                               [&](const PageLine& line) { return line.box.intersects(box); });
        });
        const bool blankedAsAsked = found.empty();
        // The sparse layout takes a row beside a filled shape (a coloured button and the
        // address beside it) for part of a picture, even with the rest of the page blanked;
        // the layout of whole pages, the command line's, reads it as text. What it finds
        // where nothing else was found is looked at too.
        for (const QRect& box : found) {
            const QRect room = box.adjusted(-kBlankedRoom, -kBlankedRoom, kBlankedRoom, kBlankedRoom).intersected(all);
            for (int y = room.top(); y <= room.bottom(); ++y)
                std::fill_n(blanked.gray.scanLine(y) + room.left(), room.width(), static_cast<uchar>(ground));
        }
        if (!recognition::PageLayout::showsInk(blanked.gray))
            return found;
        std::vector<QRect> wholePagesBoxes = wholePagesLook.get();
        keepNew(blankedAsAsked ? wholePagesBoxes : boxesOf(blanked, ground, tesseract::PSM_AUTO), false);
    }
    // Text on a filled shape, a chat's bubble, and text beside one are taken with the
    // shape for a picture by both layouts: with the shapes made paper, they are seen.
    // The window closes over the strokes of the page's smaller text, never over a shape.
    const int window = static_cast<int>(std::lround(page.layout.smallLineHeight() * page.scale / 2));
    const recognition::FilledShapes::Flattened flat =
        recognition::FilledShapes::flattened(blanked.gray, ground, std::max(window, kThinnestFillWindow));
    if (flat.gray.isNull())
        return found;
    std::vector<QRect> inShapes = boxesOf(Page{flat.gray, page.scale, {}, 255}, 255, tesseract::PSM_SPARSE_TEXT);
    for (QRect& box : inShapes)
        box.translate(flat.at);
    keepNew(inShapes, true);
    return found;
}

// The grey in which a line overlooked in the grey `found` stands out most: the grey
// chosen for the whole page may show a coloured bubble's letters barely apart from its
// fill, where the lightness shows them clearly.
size_t clearestGrey(const std::vector<Page>& pages, const QRect& box, size_t found) {
    size_t clearest = found;
    int best = spread(pages[found], box);
    for (size_t p = 0; p < pages.size(); ++p) {
        if (p == found)
            continue;
        // Only a grey that shows the line far more clearly: the same text read in
        // another grey comes back otherwise little better.
        if (const int other = spread(pages[p], box); other * 2 > best * 3) {
            clearest = p;
            best = other;
        }
    }
    return clearest;
}

// Tells a look that waits on the reading of the first grey's lines whether one of
// them read surely, as soon as one does, or that none did once all were read.
class SureReading {
public:
    void sure() {
        {
            std::lock_guard lock(m_mutex);
            m_sure = true;
        }
        m_changed.notify_all();
    }
    void finished() {
        {
            std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_changed.notify_all();
    }
    // Whether a line read surely; waits until one does or all were read.
    bool waitForSure() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_sure || m_finished; });
        return m_sure;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_sure = false;
    bool m_finished = false;
};

// The line read already of the grey `page` that `box`, found by a later look, ends or
// begins: on its rows, no taller but for the row or two a later look grows its boxes by
// (a tenth of the line), and a letter's gap or less after or before it. The
// layout may end a row's box at a colon and take the rest of the word for a speck ("12:"
// and "30" of a small grey "12:30"), or start it after a faint first letter; read alone,
// the "30" is a bare number and left out, and "SA" no word. Beside a line of small print
// the box may stand a word's blank away: the layout boxed a stamp's "FEB", and its "SUN 7",
// read alone, came back as nothing.
std::optional<size_t> lineBeside(const PageLines& lines, const std::vector<ReadLine>& found, size_t readAlready,
                                 size_t page, recognition::LineBoxes::PageSize size, const QRect& box) {
    for (size_t i = 0; i < readAlready; ++i) {
        const QRect& line = lines[i].box;
        const int shared = std::min(line.bottom(), box.bottom()) - std::max(line.top(), box.top()) + 1;
        const int gap = std::max(box.left() - line.right(), line.left() - box.right()) - 1;
        const int widestGap = recognition::LineBoxes::isSmallPrint(line.height(), size)
                                  ? recognition::LineBoxes::smallPrintWordSpace(line.height())
                                  : line.height() / 2;
        if (lines[i].page == page && !found[i].pieces.empty() && box.height() * 10 <= line.height() * 11 &&
            shared * 10 >= box.height() * 9 && gap >= 0 && gap <= widestGap)
            return i;
    }
    return std::nullopt;
}

// Overlooked small print is kept for its words read surely (labels, names) and for
// a link, a date or a time in it, which the command line reads there too; a bare
// number or what the engine doubts there is a counter or a photo's grain.
bool keptAsOverlooked(const ReadLine& line) {
    const auto lettered = [](const TextPiece& piece) {
        return std::any_of(piece.text.cbegin(), piece.text.cend(), [](QChar c) { return c.isLetter(); });
    };
    return line.fact || (line.sure && std::any_of(line.pieces.cbegin(), line.pieces.cend(), lettered));
}

}  // namespace

TesseractRecognizer::TesseractRecognizer(int readers)
    : m_readers(readers > 0 ? readers : std::clamp(QThread::idealThreadCount(), 1, 4)),
      m_engines(std::make_unique<EnginePool>(static_cast<size_t>(m_readers))) {}

TesseractRecognizer::~TesseractRecognizer() = default;

template <typename Work>
void TesseractRecognizer::onEachReader(int count, const Work& work) const {
    std::vector<std::future<void>> others;
    for (int i = 1; i < count; ++i)
        others.push_back(core::alongside(work));
    work();
    for (std::future<void>& other : others)
        other.get();
}

bool TesseractRecognizer::prepareEngines(QString* error) const {
    // Two at a time: made all at once as the reader starts, each engine's tenth of a second
    // and tens of megabytes compete for the cores and the memory with the decoding and the
    // layout of the photo that started the reader, which then took up to half as long
    // again. Made one after another, the lines of a small photo, found before the first
    // engine was ready, were all read on that one while the next was made, and its first
    // import took up to 1.4 times the one-thread command line's reading.
    size_t missing = m_engines->reserveMissing();
    std::future<QString> beside;
    if (missing >= 2) {
        beside = core::alongside([this] {
            QString failure;
            m_engines->stock(&failure);
            return failure;
        });
        --missing;
    }
    QString reason;
    for (; missing > 0; --missing) {
        if (QString failure; !m_engines->stock(&failure))
            reason = failure;
    }
    if (beside.valid()) {
        if (QString failure = beside.get(); !failure.isEmpty())
            reason = failure;
    }
    if (error)
        *error = reason;
    return reason.isEmpty();
}

int TesseractRecognizer::idleEngines() const {
    return static_cast<int>(m_engines->idle());
}

void TesseractRecognizer::prepare() const {
    prepareEngines(nullptr);
}

void TesseractRecognizer::release() const {
    m_engines->clear();
    // The engines were made on several threads, each allocating from an arena of its
    // own; what they leave free would otherwise stay with the process.
    malloc_trim(0);
}

RecognitionResult TesseractRecognizer::recognize(const LoadedImage& image, std::stop_token stop) const {
    // Smaller than a letter: nothing to read.
    if (image.isNull() || image.width < 8 || image.height < 8)
        return std::vector<TextPiece>{};
    // The lines are found by an engine made for that alone, at once and without the
    // language data, which the engines that read them may still be loading meanwhile.
    tesseract::TessBaseAPI layout;
    sendTesseractNotesNowhere();
    layout.InitForAnalysePage();
    const std::vector<Page> pages = preparedPages(image, layout);
    if (pages.empty())
        return std::vector<TextPiece>{};

    if (stop.stop_requested())
        return std::vector<TextPiece>{};
    PageLines lines = pageLines(layout, pages);

    QString error;

    // The lines shared out as engines come free, each read on its own; the pieces
    // come back in the lines' order whichever engine read them. A line another grey
    // showed too is read only where that grey's line read as nothing.
    std::vector<ReadLine> found(lines.size());
    SureReading firstGrey;
    const auto readAll = [&](const std::vector<size_t>& which, bool twice = false) {
        std::atomic<size_t> next = 0;
        std::mutex errorMutex;
        onEachReader(std::min(m_readers, static_cast<int>(which.size())), [&] {
            QString reason;
            EnginePool::Engine engine = m_engines->take(&reason);
            if (!engine) {
                std::lock_guard lock(errorMutex);
                error = reason;
                return;
            }
            for (size_t i = next++; i < which.size() && !stop.stop_requested(); i = next++) {
                const PageLine& line = lines[which[i]];
                found[which[i]] = readLine(*engine, pages[line.readIn.value_or(line.page)], line.box, twice);
                if (line.page == 0 && found[which[i]].sure)
                    firstGrey.sure();
            }
            m_engines->give(std::move(engine));
        });
    };
    std::vector<size_t> unshown, shownAlready;
    for (size_t i = 0; i < lines.size(); ++i)
        (lines[i].shown.empty() ? unshown : shownAlready).push_back(i);
    // The longest lines first, each engine taking the next as it comes free: the engine
    // reads a line at one height whatever its size, so that a line takes about as long as
    // it has letters. Read in the page's order, a mail's two long lines near its foot were
    // left for the last, one engine reading them after the others had finished.
    std::stable_sort(unshown.begin(), unshown.end(), [&lines](size_t one, size_t other) {
        const QRect& first = lines[one].box;
        const QRect& second = lines[other].box;
        return static_cast<qint64>(first.width()) * second.height() >
               static_cast<qint64>(second.width()) * first.height();
    });

    // The first grey is looked at again (below) while its lines are read, by the engine
    // that found them, from the moment one of them reads surely: the look needs only
    // where the lines are, and a grey none of whose lines reads surely is not looked at.
    // All the first grey's lines are among those read first.
    const auto firstLook = [&]() -> std::vector<QRect> {
        if (!firstGrey.waitForSure() || stop.stop_requested())
            return {};
        return missedLines(layout, pages.front(), lines);
    };
    std::future<std::vector<QRect>> firstGreyMissed = core::alongside(firstLook);
    {
        // However the reading ends, the look stops waiting for it.
        const auto finishing = qScopeGuard([&firstGrey] { firstGrey.finished(); });
        readAll(unshown);
    }
    std::erase_if(shownAlready, [&](size_t i) {
        return std::any_of(lines[i].shown.cbegin(), lines[i].shown.cend(), [&](size_t j) { return !found[j].pieces.empty(); });
    });
    if (error.isEmpty() && !shownAlready.empty())
        readAll(shownAlready);
    if (!error.isEmpty())
        return RecognitionError{error};

    // Grain read as words never holds a word read surely: a grey in which no line does
    // shows no text (confetti in the channel that hides the text on it).
    const auto grainOf = [&] {
        std::vector<bool> grain(pages.size(), true);
        for (size_t i = 0; i < lines.size(); ++i) {
            if (found[i].sure)
                grain[lines[i].page] = false;
        }
        return grain;
    };
    std::vector<bool> grain = grainOf();
    // On a grey that shows text, what the layout took for specks is looked for again.
    if (!stop.stop_requested()) {
        const size_t before = lines.size();
        // The lines read already that a box found now ends or begins, as they were before it.
        std::map<size_t, std::pair<QRect, ReadLine>> lengthened;
        for (size_t p = 0; p < pages.size(); ++p) {
            // A chat in dark mode whose every row stands on a bubble or a bar of its own
            // colour shows the layout no line at all; grain shows it many, read as nothing.
            const bool noLine = p == 0 && before == 0;
            if (grain[p] && !noLine)
                continue;
            // A later grey's look leaves out what the earlier ones found too.
            const std::vector<QRect> boxes = p > 0    ? missedLines(layout, pages[p], lines)
                                             : noLine ? missedLines(layout, pages[p], lines, true)
                                                      : firstGreyMissed.get();
            for (const QRect& box : boxes) {
                if (const auto beside = lineBeside(lines, found, before, p, sizeOf(pages[p]), box)) {
                    lengthened.try_emplace(*beside, lines[*beside].box, found[*beside]);
                    lines[*beside].box |= box;
                    continue;
                }
                lines.push_back({p, box, {}, clearestGrey(pages, box, p)});
            }
        }
        found.resize(lines.size());
        std::vector<size_t> missed(lines.size() - before);
        std::iota(missed.begin(), missed.end(), before);
        for (const auto& [line, was] : lengthened)
            missed.push_back(line);
        if (!missed.empty())
            readAll(missed);
        for (const size_t i : missed) {
            if (i < before) {
                // Read again with its first or last word: kept only if it still reads surely.
                if (!found[i].sure && !found[i].fact)
                    std::tie(lines[i].box, found[i]) = lengthened.at(i);
            } else if (!keptAsOverlooked(found[i])) {
                found[i] = {{}, false, false, std::move(found[i].unsure)};
            }
        }
        if (!error.isEmpty())
            return RecognitionError{error};
        grain = grainOf();
    }
    // A link's end wrapped onto a row of its own is a word of random letters, which the
    // engine often reads too unsurely to count as text ("Vqzt" at 33): left out, the link
    // above would look whole. Kept where it stands right under a row ending in a link,
    // at its left edge.
    // A link read with spaces inside it ("https: //usO6web. zoom. us/j/…") ends its row too.
    const auto endsInALink = [](const QString& row) {
        const qsizetype scheme = row.lastIndexOf(u"http"_s, -1, Qt::CaseInsensitive);
        return recognition::TextLikeness::isPartOfALink(row.section(u' ', -1)) ||
               (scheme >= 0 && recognition::TextLikeness::isPartOfALink(row.mid(scheme).remove(u' ')));
    };
    const auto underALink = [&](size_t i) {
        const QRect& box = lines[i].box;
        for (size_t j = 0; j < lines.size(); ++j) {
            const QRect& above = lines[j].box;
            if (lines[j].page == lines[i].page && !found[j].pieces.empty() && above.bottom() < box.top() &&
                box.top() - above.bottom() <= above.height() && std::abs(box.left() - above.left()) <= above.height() &&
                endsInALink(found[j].pieces.back().text))
                return true;
        }
        return false;
    };
    // Its row is weighed letter by letter as the link's own rows are: read a second time.
    std::vector<size_t> wrappedEnds;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!grain[lines[i].page] && !found[i].readTwice && (!found[i].pieces.empty() || !found[i].unsure.empty()) &&
            underALink(i))
            wrappedEnds.push_back(i);
    }
    if (!wrappedEnds.empty() && !stop.stop_requested()) {
        readAll(wrappedEnds, true);
        if (!error.isEmpty())
            return RecognitionError{error};
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        if (found[i].pieces.empty() && !found[i].unsure.empty() && underALink(i))
            found[i].pieces = std::move(found[i].unsure);
    }
    std::vector<TextPiece> pieces;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!grain[lines[i].page])
            pieces.insert(pieces.end(), std::make_move_iterator(found[i].pieces.begin()),
                          std::make_move_iterator(found[i].pieces.end()));
    }
    return pieces;
}

}  // namespace platform
