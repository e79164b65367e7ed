// Reader of whitespace-separated tokens, for every text file the game reads back: saves, the
// profile, planet data and prepared start states. Mode 1 reads a whole data file through the
// data-file layer (from the pack) and cuts it into tokens in memory; mode 0 reads a disk file
// through a text stream and uses its formatted extraction (in the "C" locale).
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

constexpr int TEXTREADER_DISK = 0;
constexpr int TEXTREADER_PACK = 1;

// A whole text in memory, handed out token by token.
class TokenBuffer {
  public:
    // Loads a data file; on any failure the text is left empty. The text ends at its first zero
    // byte.
    void loadpacked(const std::string& name);
    // The next run of characters other than blank, tab, line feed and carriage return; empty when
    // none is left.
    void nexttoken(std::string& out);
    void settext(const std::string& text);

    std::string text;
    uint32_t position = 0;
    uint32_t end = 0;
};

class TextReader {
  public:
    TextReader(const std::string& name, int mode);
    ~TextReader();
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;

    // Mode 0: the stream failed (missing file, or an extraction that failed). Mode 1: the text is
    // empty (missing, empty, or beginning with a zero byte).
    bool fail() const;
    // Whether a read has gone past the last token: in mode 1, where such reads give zeros and
    // no failure, a read that found no token; in mode 0 the stream's failure.
    bool ranout() const;
    void close();
    // Reads from `text` in memory instead, as mode 1 reads a data file.
    void usetext(const std::string& text);

    // Mode 1 converts the next token as atol and atof do (a token without a leading number is 0;
    // past the last token strings are empty and numbers 0). Mode 0 is the stream's extraction: a
    // failure leaves the target unchanged and fails every later read.
    TextReader& operator>>(int32_t& value);
    TextReader& operator>>(long& value);  // read as a 32-bit value
    TextReader& operator>>(bool& value);
    TextReader& operator>>(std::string& value);
    TextReader& operator>>(double& value);
    TextReader& operator>>(float& value);

    int mode() const { return mMode; }

  private:
    template <class T, class Convert>
    TextReader& readvalue(T& value, Convert fromtoken);

    int mMode;
    bool mRanOut = false;
    TokenBuffer mTokens;
    std::ifstream mStream;
};
