/*
 * Reads whitespace-separated values either from a text held in memory or from a file stream, as
 * mMode selects. In memory mode each operator takes a token from the TokenBuffer and converts it;
 * in disk mode the stream's own extraction does the work. Running out of input differs too: memory
 * mode stores zero or an empty string and sets mRanOut, while disk mode keeps the target and
 * leaves the stream failed. usetext turns either kind of reader into a memory reader.
 */
#include "foundation/textreader.h"

#include <charconv>
#include <climits>
#include <cstdlib>
#include <locale>

#include "foundation/packfile.h"

namespace {

bool isseparator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// atol of a 32-bit long: a value beyond the range saturates.
int32_t toint32(const std::string& token) {
    // Conversion stops at the first character that is not a digit: "12abc" gives 12, an empty
    // token 0, and "3000000000" is clamped to 2147483647.
    long long v = std::strtoll(token.c_str(), nullptr, 10);
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return int32_t(v);
}

// atof, but independent of the process's locale: saved text always uses '.' as the point.
double todouble(const std::string& token) {
    const char* first = token.data();
    const char* last = first + token.size();
    // from_chars takes no leading plus sign, so it is skipped here. "+-5" keeps its plus and so
    // converts to 0, not to -5.
    if (first != last && *first == '+' && first + 1 != last && first[1] != '-') ++first;
    double v = 0;
    auto r = std::from_chars(first, last, v, std::chars_format::general);
    if (r.ec != std::errc()) return 0;
    return v;
}

}  // namespace

void TokenBuffer::settext(const std::string& t) {
    text.assign(t.c_str());  // up to the first zero byte
    // position and end are 32-bit, so a text they cannot index is dropped whole.
    if (text.size() > UINT32_MAX) text.clear();
    position = 0;
    end = uint32_t(text.size());
}

void TokenBuffer::loadpacked(const std::string& name) {
    settext("");
    FILE* f = packfopen(name.c_str(), "rb");
    if (!f) return;
    // The length stays -1 unless both the seek and the tell succeed, so a failure there ends in an
    // empty text.
    long length = -1;
    if (packfseek(f, 0, SEEK_END) == 0) length = packftell(f);
    std::string buffer;
    if (length > 0 && packfseek(f, 0, SEEK_SET) == 0) {
        buffer.resize(size_t(length));
        if (packfread(buffer.data(), 1, size_t(length), f) != size_t(length))
            buffer.clear();  // a short read is no text at all
    }
    packfclose(f);
    settext(buffer);
}

void TokenBuffer::nexttoken(std::string& out) {
    out.clear();
    while (position < end && isseparator(text[position])) ++position;
    // For "  ab c" the first call has first = 2 and position = 4 and gives "ab"; the second gives
    // "c", and later ones an empty string.
    uint32_t first = position;
    while (position < end && !isseparator(text[position])) ++position;
    out.assign(text, first, position - first);
}

TextReader::TextReader(const std::string& name, int mode) : mMode(mode) {
    if (mMode == TEXTREADER_PACK) {
        mTokens.loadpacked(name);
    } else {
        mStream.imbue(std::locale::classic());
        mStream.open(name);
    }
}

TextReader::~TextReader() {
    if (mStream.is_open()) mStream.close();
}

bool TextReader::fail() const {
    if (mMode == TEXTREADER_PACK) return mTokens.text.empty();
    return mStream.fail();
}

bool TextReader::ranout() const {
    if (mMode == TEXTREADER_PACK) return mRanOut;
    return mStream.fail();
}

void TextReader::close() {
    if (mMode != TEXTREADER_PACK && mStream.is_open()) mStream.close();
}

// close must run before the mode changes, because in memory mode it does nothing and the file
// would stay open.
void TextReader::usetext(const std::string& text) {
    close();
    mMode = TEXTREADER_PACK;
    mRanOut = false;
    mTokens.settext(text);
}

// The read behind the number and flag operators; only the token's conversion differs.
template <class T, class Convert>
TextReader& TextReader::readvalue(T& value, Convert fromtoken) {
    if (mMode == TEXTREADER_PACK) {
        std::string token;
        mTokens.nexttoken(token);
        mRanOut = mRanOut || token.empty();
        value = fromtoken(token);
    } else {
        // A failed extraction can write zero or a limit into its target, so it goes into a local
        // and the caller's value is kept.
        T v;
        if (mStream >> v) value = v;
    }
    return *this;
}

TextReader& TextReader::operator>>(int32_t& value) {
    return readvalue(value, [](const std::string& token) { return toint32(token); });
}

TextReader& TextReader::operator>>(long& value) {
    int32_t v = int32_t(value);
    bool before = mMode != TEXTREADER_PACK && mStream.fail();
    *this >> v;
    // On a failed read v holds only the low 32 bits of the old value. Storing it would turn
    // 5000000000 into 705032704 where long has 64 bits.
    if (mMode == TEXTREADER_PACK || (!before && !mStream.fail())) value = v;
    return *this;
}

TextReader& TextReader::operator>>(bool& value) {
    return readvalue(value, [](const std::string& token) { return toint32(token) != 0; });
}

TextReader& TextReader::operator>>(std::string& value) {
    if (mMode == TEXTREADER_PACK) {
        mTokens.nexttoken(value);
        mRanOut = mRanOut || value.empty();
    } else {
        std::string v;
        if (mStream >> v) value = v;
    }
    return *this;
}

TextReader& TextReader::operator>>(double& value) {
    return readvalue(value, [](const std::string& token) { return todouble(token); });
}

TextReader& TextReader::operator>>(float& value) {
    return readvalue(value, [](const std::string& token) { return float(todouble(token)); });
}
