// RowValues: packing and unpacking of one row's values.
#include "platform/jet/rowvalues.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringDecoder>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace jet {

namespace {

// The tag before each value says its type and how its bytes follow.
enum Tag : std::uint8_t {
    Null, // an invalid QVariant (SQL NULL)
    Int8, // an int in 1, 2 or 4 bytes
    Int16,
    Int32,
    LongLong,     // a qint64 in 8 bytes
    WholeDouble8, // a double holding a whole number, in 1, 2 or 4 bytes
    WholeDouble16,
    WholeDouble32,
    Double, // any other double, 8 bytes
    False,
    True,
    Text,          // a length, a byte to align when needed, UTF-16 units
    NullText,      // QString()
    LocalDateTime, // Julian day (8 bytes), milliseconds of the day (4 bytes)
    Bytes,         // a length and the bytes
    Boxed,         // any other value: a pointer to a QVariant of its own
};

template <typename T> T load(const std::byte* p) {
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// Before the values: their size times two, plus one when they lie in a Room.
using Header = std::uint32_t;
constexpr std::size_t kHeader = sizeof(Header);
constexpr Header kInRoom = 1;

// The blocks of a Room: small for a store of a few rows (a look-up), larger
// as it grows, up to a size that wastes little at each block's end; a row
// that is large beside them gets a block of its own.
constexpr std::size_t kFirstBlock = 1024;
constexpr std::size_t kLargestBlock = 64 * 1024;
constexpr std::size_t kOwnBlockFrom = kLargestBlock / 4;

// Lengths as 7 bits a byte, the high bit saying another byte follows.
qsizetype loadLength(const std::byte* data, std::size_t& offset) {
    qsizetype length = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = std::uint8_t(data[offset++]);
        length |= qsizetype(byte & 0x7f) << shift;
        if (!(byte & 0x80))
            return length;
    }
}

// Where a text's units start: two-byte units lie at an even offset, so
// they can be read in place (blocks start aligned).
std::size_t unitsAt(std::size_t offset) {
    return offset + (offset & 1);
}

// The offset after the value whose tag is at offset.
std::size_t skip(const std::byte* data, std::size_t offset) {
    switch (Tag(data[offset++])) {
    case Int8:
    case WholeDouble8:
        return offset + 1;
    case Int16:
    case WholeDouble16:
        return offset + 2;
    case Int32:
    case WholeDouble32:
        return offset + 4;
    case LongLong:
    case Double:
    case Boxed:
        return offset + 8;
    case LocalDateTime:
        return offset + 12;
    case Text: {
        const qsizetype length = loadLength(data, offset);
        return unitsAt(offset) + std::size_t(length) * 2;
    }
    case Bytes: {
        const qsizetype length = loadLength(data, offset);
        return offset + std::size_t(length);
    }
    default:
        return offset;
    }
}

// Writes the header and the packed bytes at `block`; the values start after
// the header.
std::byte* placeValues(std::byte* block, const std::vector<std::byte>& bytes, Header inRoom) {
    if (bytes.size() > std::numeric_limits<Header>::max() >> 1)
        throw std::bad_alloc();
    const Header header = Header(bytes.size() << 1) | inRoom;
    std::memcpy(block, &header, kHeader);
    std::memcpy(block + kHeader, bytes.data(), bytes.size());
    return block + kHeader;
}

} // namespace

// ---- the block ------------------------------------------------------------

RowValues::RowValues(const std::vector<QVariant>& values) {
    Builder builder;
    for (const QVariant& value : values)
        builder.append(value);
    *this = builder.take();
}

RowValues::~RowValues() {
    release();
}

RowValues::RowValues(RowValues&& other) noexcept : m_data(other.m_data) {
    other.m_data = nullptr;
}

RowValues& RowValues::operator=(RowValues&& other) noexcept {
    if (this != &other) {
        release();
        m_data = other.m_data;
        other.m_data = nullptr;
    }
    return *this;
}

std::size_t RowValues::size() const {
    return m_data ? std::size_t(load<Header>(m_data - kHeader) >> 1) : 0;
}

void RowValues::release() {
    if (!m_data)
        return;
    const std::size_t size = this->size();
    for (std::size_t offset = 0; offset < size; offset = skip(m_data, offset))
        if (Tag(m_data[offset]) == Boxed)
            delete load<QVariant*>(m_data + offset + 1);
    if (!(load<Header>(m_data - kHeader) & kInRoom))
        std::free(m_data - kHeader);
    m_data = nullptr;
}

std::size_t RowValues::find(int column, std::size_t size) const {
    std::size_t offset = 0;
    for (int c = 0; c < column && offset < size; ++c)
        offset = skip(m_data, offset);
    return offset;
}

QVariant RowValues::value(int column) const {
    const std::size_t size = this->size();
    return read(find(column, size), size, true);
}

QVariant RowValues::peek(int column) const {
    const std::size_t size = this->size();
    return read(find(column, size), size, false);
}

void RowValues::peek(std::span<const int> columns, QVariant* values) const {
    const int last = columns.empty() ? -1 : *std::max_element(columns.begin(), columns.end());
    if (last < 0)
        return;
    // The offset of each column up to the last one asked, found in one walk.
    QVarLengthArray<std::size_t, 64> offsets(qsizetype(last) + 1);
    const std::size_t size = this->size();
    std::size_t offset = 0;
    for (int c = 0; c <= last; ++c) {
        offsets[c] = offset;
        if (offset < size)
            offset = skip(m_data, offset);
    }
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i] >= 0)
            values[i] = read(offsets[columns[i]], size, false);
}

std::vector<QVariant> RowValues::all(int columns) const {
    std::vector<QVariant> values;
    values.reserve(std::size_t(columns));
    const std::size_t size = this->size();
    std::size_t offset = 0;
    for (int c = 0; c < columns; ++c) {
        values.push_back(read(offset, size, true));
        if (offset < size)
            offset = skip(m_data, offset);
    }
    return values;
}

bool RowValues::operator==(const RowValues& other) const {
    const std::size_t size = this->size();
    return size == other.size() && (size == 0 || std::memcmp(m_data, other.m_data, size) == 0);
}

RowValues RowValues::outOfRoom() && {
    if (!m_data || !(load<Header>(m_data - kHeader) & kInRoom))
        return std::move(*this);
    const std::size_t size = this->size();
    auto* block = static_cast<std::byte*>(std::malloc(kHeader + size));
    if (!block)
        throw std::bad_alloc();
    const Header header = Header(size << 1);
    std::memcpy(block, &header, kHeader);
    std::memcpy(block + kHeader, m_data, size);
    // The boxed values now belong to the copy; the room keeps the bytes.
    m_data = nullptr;
    RowValues values;
    values.m_data = block + kHeader;
    return values;
}

RowValues::Replacement::Replacement(int column, const QVariant& value)
    : m_column(column), m_value(value) {
    for (const std::size_t behind : {0, 1}) {
        Builder packed;
        packed.m_bytes.resize(behind);
        packed.append(value);
        m_boxed = Tag(packed.m_bytes[behind]) == Boxed;
        if (m_boxed) {
            // Each row packed anew boxes a copy of its own.
            delete load<QVariant*>(packed.m_bytes.data() + behind + 1);
            return;
        }
        m_packed[behind].assign(packed.m_bytes.begin() + std::ptrdiff_t(behind),
                                packed.m_bytes.end());
    }
}

void RowValues::replace(Replacement& replacement, Room* room) {
    const std::size_t size = this->size();
    const std::size_t at = find(replacement.m_column, size);
    const std::size_t after = at < size ? skip(m_data, at) : size;
    const std::vector<std::byte>& packed = replacement.m_packed[at & 1];
    if (replacement.m_boxed || (at < size && Tag(m_data[at]) == Boxed)) {
        repack(replacement.m_column, replacement.m_value);
        return;
    }
    if (at < size && packed.size() == after - at) {
        std::memcpy(m_data + at, packed.data(), packed.size());
        return;
    }
    std::vector<std::byte>& bytes = replacement.m_row;
    splice(bytes, replacement, at, after);
    const Header inRoom = load<Header>(m_data - kHeader) & kInRoom;
    if (bytes.size() <= size) {
        // A row that shrinks (a quantity set to 0 over large ones) stays
        // where it lies, its size told anew; its block is not freed by it.
        std::memcpy(m_data, bytes.data(), bytes.size());
        const Header header = Header(bytes.size() << 1) | inRoom;
        std::memcpy(m_data - kHeader, &header, kHeader);
        return;
    }
    // A row that grows gets a place of its own, and its boxed values go
    // with it; its old place in a room stays unused until the room goes.
    std::byte* block = room ? room->take(kHeader + bytes.size())
                            : static_cast<std::byte*>(std::malloc(kHeader + bytes.size()));
    if (!block)
        throw std::bad_alloc();
    std::byte* data = placeValues(block, bytes, room ? kInRoom : 0);
    if (!inRoom)
        std::free(m_data - kHeader);
    m_data = data;
}

void RowValues::splice(std::vector<std::byte>& bytes, const Replacement& replacement,
                       std::size_t at, std::size_t after) const {
    const std::size_t size = this->size();
    bytes.assign(m_data, m_data + at);
    if (at >= size) {
        // Columns beyond the values read as null, up to the one replaced.
        int columns = 0;
        for (std::size_t offset = 0; offset < size; offset = skip(m_data, offset))
            ++columns;
        bytes.insert(bytes.end(), std::size_t(replacement.m_column - columns), std::byte(Null));
    }
    const std::vector<std::byte>& packed = replacement.m_packed[bytes.size() & 1];
    bytes.insert(bytes.end(), packed.begin(), packed.end());
    // The values after it as they lie, up to the first text, whose units
    // take an even offset where it now lies; the values after that text lie
    // as they did beside its units, even where they were even before.
    std::size_t text = after;
    while (text < size && Tag(m_data[text]) != Text)
        text = skip(m_data, text);
    bytes.insert(bytes.end(), m_data + after, m_data + text);
    if (text == size)
        return;
    std::size_t units = text + 1;
    loadLength(m_data, units);
    bytes.insert(bytes.end(), m_data + text, m_data + units);
    if (bytes.size() & 1)
        bytes.push_back(std::byte(0));
    bytes.insert(bytes.end(), m_data + unitsAt(units), m_data + size);
}

void RowValues::repack(int column, const QVariant& value) {
    // Every value packed again: the texts after the column keep their
    // alignment, and a boxed value its own copy.
    const std::size_t size = this->size();
    Builder whole;
    whole.reserve(size + 16);
    std::size_t offset = 0;
    for (int c = 0; offset < size || c <= column; ++c) {
        whole.append(c == column ? value : read(offset, size, false));
        if (offset < size)
            offset = skip(m_data, offset);
    }
    *this = whole.take();
}

QVariant RowValues::read(std::size_t offset, std::size_t size, bool copyText) const {
    if (offset >= size)
        return {};
    const std::byte* p = m_data + offset + 1;
    switch (Tag(m_data[offset])) {
    case Null:
        return {};
    case Int8:
        return int(load<std::int8_t>(p));
    case Int16:
        return int(load<std::int16_t>(p));
    case Int32:
        return int(load<std::int32_t>(p));
    case LongLong:
        return load<qint64>(p);
    case WholeDouble8:
        return double(load<std::int8_t>(p));
    case WholeDouble16:
        return double(load<std::int16_t>(p));
    case WholeDouble32:
        return double(load<std::int32_t>(p));
    case Double:
        return load<double>(p);
    case False:
        return false;
    case True:
        return true;
    case Text: {
        std::size_t at = offset + 1;
        const qsizetype length = loadLength(m_data, at);
        const auto* units = reinterpret_cast<const QChar*>(m_data + unitsAt(at));
        return copyText ? QString(units, length) : QString::fromRawData(units, length);
    }
    case NullText:
        return QString();
    case LocalDateTime:
        return QDateTime(QDate::fromJulianDay(load<qint64>(p)),
                         QTime::fromMSecsSinceStartOfDay(load<std::int32_t>(p + 8)));
    case Bytes: {
        std::size_t at = offset + 1;
        const qsizetype length = loadLength(m_data, at);
        const auto* bytes = reinterpret_cast<const char*>(m_data + at);
        return copyText ? QByteArray(bytes, length) : QByteArray::fromRawData(bytes, length);
    }
    case Boxed:
        return *load<QVariant*>(p);
    }
    return {};
}

// ---- packing --------------------------------------------------------------

namespace {

template <typename T> void store(std::vector<std::byte>& bytes, T value) {
    const std::size_t at = bytes.size();
    bytes.resize(at + sizeof value);
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

void storeTag(std::vector<std::byte>& bytes, Tag tag) {
    bytes.push_back(std::byte(tag));
}

void storeLength(std::vector<std::byte>& bytes, qsizetype length) {
    auto rest = quint64(length);
    do {
        const auto low = std::uint8_t(rest & 0x7f);
        rest >>= 7;
        bytes.push_back(std::byte(rest ? low | 0x80 : low));
    } while (rest);
}

// A whole number in the fewest bytes, under the tag of its size.
void storeWhole(std::vector<std::byte>& bytes, std::int32_t value, Tag tag8) {
    if (value >= std::numeric_limits<std::int8_t>::min() &&
        value <= std::numeric_limits<std::int8_t>::max()) {
        storeTag(bytes, tag8);
        store(bytes, std::int8_t(value));
    } else if (value >= std::numeric_limits<std::int16_t>::min() &&
               value <= std::numeric_limits<std::int16_t>::max()) {
        storeTag(bytes, Tag(tag8 + 1));
        store(bytes, std::int16_t(value));
    } else {
        storeTag(bytes, Tag(tag8 + 2));
        store(bytes, value);
    }
}

} // namespace

void RowValues::Builder::appendNull() {
    storeTag(m_bytes, Null);
}

void RowValues::Builder::appendInt(qint64 value) {
    if (value >= std::numeric_limits<std::int32_t>::min() &&
        value <= std::numeric_limits<std::int32_t>::max()) {
        storeWhole(m_bytes, std::int32_t(value), Int8);
    } else {
        storeTag(m_bytes, LongLong);
        store(m_bytes, value);
    }
}

void RowValues::Builder::appendDouble(double value) {
    // -0 keeps its sign and NaN its bits: only plain whole numbers shrink.
    if (value == std::trunc(value) && std::fabs(value) <= 2147483647.0 &&
        !(value == 0 && std::signbit(value))) {
        storeWhole(m_bytes, std::int32_t(value), WholeDouble8);
        return;
    }
    storeTag(m_bytes, Double);
    store(m_bytes, value);
}

void RowValues::Builder::appendBool(bool value) {
    storeTag(m_bytes, value ? True : False);
}

void RowValues::Builder::appendText(const char16_t* units, qsizetype size) {
    storeTag(m_bytes, Text);
    storeLength(m_bytes, size);
    if (m_bytes.size() & 1)
        m_bytes.push_back(std::byte(0));
    const std::size_t at = m_bytes.size();
    m_bytes.resize(at + std::size_t(size) * 2);
    if (size > 0)
        std::memcpy(m_bytes.data() + at, units, std::size_t(size) * 2);
}

void RowValues::Builder::appendUtf8(const char* text, int size) {
    // A text is decoded into room the builder keeps, never into a string of
    // its own: a million rows of accented names would otherwise allocate and
    // free a string each, and the heap grows slow between the rows it keeps.
    // UTF-8 never takes fewer bytes than UTF-16 units, so room for `size`
    // units and the one the decoder asks for beyond them holds the text.
    if (m_units.size() <= std::size_t(size))
        m_units.resize(std::size_t(size) + 1);
    char16_t* units = m_units.data();
    bool ascii = true;
    for (int i = 0; i < size && ascii; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        ascii = c < 0x80;
        units[i] = c;
    }
    if (ascii) {
        appendText(units, size);
        return;
    }
    // Decoded as QString::fromUtf8 decodes: a leading byte-order mark left
    // out, each malformed sequence a replacement character.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QChar* end =
        decoder.appendToBuffer(reinterpret_cast<QChar*>(units), QByteArrayView(text, size));
    appendText(units, end - reinterpret_cast<const QChar*>(units));
}

void RowValues::Builder::append(const QVariant& value) {
    if (!value.isValid()) {
        appendNull();
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Int:
        storeWhole(m_bytes, *static_cast<const int*>(value.constData()), Int8);
        return;
    case QMetaType::LongLong:
        storeTag(m_bytes, LongLong);
        store(m_bytes, *static_cast<const qint64*>(value.constData()));
        return;
    case QMetaType::Double:
        appendDouble(*static_cast<const double*>(value.constData()));
        return;
    case QMetaType::Bool:
        appendBool(*static_cast<const bool*>(value.constData()));
        return;
    case QMetaType::QString: {
        const auto* text = static_cast<const QString*>(value.constData());
        if (text->isNull())
            storeTag(m_bytes, NullText);
        else
            appendText(reinterpret_cast<const char16_t*>(text->utf16()), text->size());
        return;
    }
    case QMetaType::QDateTime: {
        const auto* when = static_cast<const QDateTime*>(value.constData());
        if (when->isValid() && when->timeSpec() == Qt::LocalTime) {
            storeTag(m_bytes, LocalDateTime);
            store(m_bytes, qint64(when->date().toJulianDay()));
            store(m_bytes, std::int32_t(when->time().msecsSinceStartOfDay()));
            return;
        }
        break;
    }
    case QMetaType::QByteArray: {
        const auto* bytes = static_cast<const QByteArray*>(value.constData());
        storeTag(m_bytes, Bytes);
        storeLength(m_bytes, bytes->size());
        const std::size_t at = m_bytes.size();
        m_bytes.resize(at + std::size_t(bytes->size()));
        if (!bytes->isEmpty())
            std::memcpy(m_bytes.data() + at, bytes->constData(), std::size_t(bytes->size()));
        return;
    }
    default:
        break;
    }
    storeTag(m_bytes, Boxed);
    store(m_bytes, new QVariant(value));
}

bool RowValues::Builder::holds(const RowValues& values) const {
    return m_bytes.size() == values.size() &&
           (m_bytes.empty() || std::memcmp(m_bytes.data(), values.m_data, m_bytes.size()) == 0);
}

RowValues RowValues::Builder::take() {
    RowValues values;
    if (!m_bytes.empty()) {
        auto* block = static_cast<std::byte*>(std::malloc(kHeader + m_bytes.size()));
        if (!block)
            throw std::bad_alloc();
        values.m_data = placeValues(block, m_bytes, 0);
    }
    m_bytes.clear();
    return values;
}

RowValues RowValues::Builder::take(Room& room) {
    RowValues values;
    if (!m_bytes.empty())
        values.m_data = placeValues(room.take(kHeader + m_bytes.size()), m_bytes, kInRoom);
    m_bytes.clear();
    return values;
}

// ---- the room -------------------------------------------------------------

RowValues::Room::~Room() {
    for (std::byte* block : m_blocks)
        std::free(block);
}

std::byte* RowValues::Room::take(std::size_t bytes) {
    // Even, so the values after this keep their units at even addresses.
    bytes += bytes & 1;
    const auto newBlock = [this](std::size_t size) {
        m_blocks.reserve(m_blocks.size() + 1);
        auto* block = static_cast<std::byte*>(std::malloc(size));
        if (!block)
            throw std::bad_alloc();
        m_blocks.push_back(block);
        return block;
    };
    if (bytes > m_left) {
        if (bytes >= kOwnBlockFrom)
            return newBlock(bytes);
        m_nextBlock = m_nextBlock == 0 ? kFirstBlock : std::min(2 * m_nextBlock, kLargestBlock);
        m_left = std::max(m_nextBlock, bytes);
        m_free = newBlock(m_left);
    }
    std::byte* taken = m_free;
    m_free += bytes;
    m_left -= bytes;
    return taken;
}

} // namespace jet
