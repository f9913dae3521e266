/*
 * Assembles source text into a plain or cartridge image in several passes. Reading comes first:
 * lines become statements, with includes expanded in place and binary files loaded, so the passes
 * work from memory alone. Each pass walks the same statements, setting label addresses and sizing
 * instructions, until the symbol table repeats or the pass limit is reached; one more pass reports
 * errors and collects the bytes as chunks. The chunks are laid into the image last, where overlaps
 * and misplaced addresses are found. Errors from reading, passes and layout share one list, and a
 * single error empties the image.
 */
#include "tools/assembler.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <unordered_map>

#include <sys/stat.h>

#include "tools/asm_encoder.h"
#include "tools/asm_expression.h"
#include "tools/asm_names.h"
#include "tools/asm_text.h"

namespace {

constexpr int MAX_INCLUDE_DEPTH = 16;
constexpr int MAX_PASSES = 32;
constexpr int GROW_ONLY_AFTER = 8;   // passes after which sizes may only grow, so layout settles
constexpr uint32_t ADDRESS_LIMIT = 0x1000000;

std::string lower_case(std::string_view s)
{
    std::string out(s);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Only regular files, and none larger than the address space: reading a
// device such as /dev/zero would never end, and a FIFO would wait forever.
bool is_readable_source(const std::string& path)
{
    struct stat st;
    // stat follows symbolic links, so a link to a regular file passes, while a folder or a missing
    // path fails.
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && uint64_t(st.st_size) <= ADDRESS_LIMIT;
}

bool read_whole_file(const std::string& path, std::string& contents)
{
    if (!is_readable_source(path)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    // For an empty file the insertion above sets the fail bit on text, not on in, so an empty
    // source still counts as read.
    if (in.bad()) return false;
    contents = text.str();
    return true;
}

std::string folder_of(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    // The slash is kept so that a name can be appended directly: "src/a.asm" gives "src/". A bare
    // name gives an empty folder, which means the working directory.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string hex6(int64_t v)
{
    char text[24];
    // Six digits are a minimum. A negative value prints as 16 digits of two's complement, which
    // still fits the buffer.
    std::snprintf(text, sizeof text, "0x%06llX", static_cast<unsigned long long>(v));
    return text;
}

std::string_view strip_comment(std::string_view line)
{
    for (size_t i = 0; i < line.size();) {
        const char c = line[i];
        if (c == ';') return line.substr(0, i);
        // Constants are skipped whole so that a semicolon inside them is kept. The quote in A'
        // must not open a constant, or it would hide a comment that follows.
        if (c == '"' || (c == '\'' && !quote_is_prime(line, i))) i = skip_quoted(line, i);
        else ++i;
    }
    return line;
}

// A "..." string with C escapes; false when the text is not exactly one string.
bool parse_string(std::string_view text, std::string& out, std::string& error)
{
    out.clear();
    // skip_quoted returns the text size both for a string that closes on the last character and
    // for one that never closes, so the last character is tested as well.
    if (text.size() < 2 || text.front() != '"' || skip_quoted(text, 0) != text.size() || text.back() != '"') {
        error = "expected a \"string\"";
        return false;
    }
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        char c = text[i];
        if (c == '\\' && i + 2 < text.size()) {
            const char e = text[++i];
            if (e == 'x') {
                int v = 0, digits = 0;
                // At most two digits are taken, and the closing quote is never reached: "\x414"
                // gives the byte 0x41 and then the character 4.
                while (digits < 2 && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1]))) {
                    const char h = char(std::tolower(static_cast<unsigned char>(text[++i])));
                    v = v * 16 + (std::isdigit(static_cast<unsigned char>(h)) ? h - '0' : h - 'a' + 10);
                    ++digits;
                }
                if (digits == 0) {
                    error = "bad \\x escape";
                    return false;
                }
                c = char(v);
            } else {
                // An escape not listed here stands for the character itself, which covers the
                // backslash and the double quote.
                c = e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e == '0' ? '\0' : e;
            }
        }
        out += c;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Source statements
// ---------------------------------------------------------------------------

enum class StatementKind { empty, instruction, directive, assignment };

// One source statement, built while reading and used again by every pass. After reading, only
// last_size changes.
struct Statement {
    // Index into Assembler::files, not a file handle.
    int file = 0;
    int line = 0;
    std::vector<std::string> labels;
    StatementKind kind = StatementKind::empty;
    std::string head;  // mnemonic as written, directive in lower case, or the assigned name
    std::string args;  // the rest of the line
    std::string data;  // .incbin: the file's bytes
    // Length of the latest successful encoding. It holds the layout when a later encoding fails,
    // and is the minimum length in late passes.
    size_t last_size = 0;
};

// Bytes that one statement placed at a CPU address. Chunks are never empty, which build_image
// relies on when it computes the last address.
struct Chunk {
    uint32_t address;
    std::vector<uint8_t> bytes;
    int statement;
};

// Values for the cartridge header. They are reset when a pass begins and set again by its
// directives, so the image gets those of the final pass.
struct Header {
    bool seen_cartridge = false;
    int statement = 0;          // the .cartridge line, for image-wide errors
    // Without .start the entry point is the first byte after the header, which is also where
    // .cartridge sets the address.
    int64_t start = CARTRIDGE_BASE + CARTRIDGE_HEADER_SIZE;
    int64_t catalogue = 0;
    int64_t subnumber = 0;
    uint8_t color = 0x10;
    std::string title;
};

// State of one assembly, good for a single use: read_text fills statements, then run does the
// rest. Statements are referred to by index, so none may be added or removed once the passes
// begin.
struct Assembler {
    AssemblyOptions options;
    AssemblyResult result;
    std::vector<std::string> files;
    std::vector<Statement> statements;
    std::set<std::string> defined_names; // labels and constants, to catch duplicates
    std::set<std::string> label_names;   // labels only: the symbol file lists these
    std::vector<std::string> binaries;   // files read by .incbin

    // Pass state.
    std::unordered_map<std::string, int64_t> symbols;
    // While false, error() drops its message and emit() only counts bytes, because forward
    // references may still be unresolved.
    bool final_pass = false;
    int pass = 0;
    // Wider than the 24-bit space so that running past its end can be detected instead of
    // wrapping.
    int64_t address = 0;
    bool emitted = false;       // some statement has placed bytes or moved the address
    // First address set by .org or .cartridge. It becomes the origin of a plain image when the
    // options give none.
    std::optional<int64_t> first_org;
    Header header;
    std::vector<Chunk> chunks;
    int current = 0;            // statement being processed

    // Errors are listed in source order: each carries the position of its
    // statement (while reading, the statement about to be added).
    std::vector<int> error_order;
    bool reading = true;

    void error_at(int file, int line, std::string message, int order = -1)
    {
        // Without an explicit order the error belongs to the statement at hand: the next index
        // while reading, current afterwards. Both lists grow together, so error_order[i] always
        // describes errors[i].
        if (order < 0) order = reading ? int(statements.size()) : current;
        result.errors.push_back({files[size_t(file)], line, std::move(message)});
        error_order.push_back(order);
    }

    void sort_errors()
    {
        // Indices are sorted instead of the errors, since the sort key lives in the other list.
        // The stable sort keeps several errors of one statement in the order they were found.
        // error_order is not rearranged, so this must run once, after the last error.
        std::vector<size_t> index(result.errors.size());
        for (size_t i = 0; i < index.size(); ++i) index[i] = i;
        std::stable_sort(index.begin(), index.end(), [&](size_t a, size_t b) { return error_order[a] < error_order[b]; });
        std::vector<AssemblyError> sorted;
        for (size_t i : index) sorted.push_back(result.errors[i]);
        result.errors = std::move(sorted);
    }

    void error(std::string message)
    {
        // A failure in an early pass may only mean that a symbol comes later. The final pass runs
        // every statement again, so a lasting error is still reported.
        if (!final_pass) return;
        const Statement& s = statements[size_t(current)];
        error_at(s.file, s.line, std::move(message));
    }

    // ---- reading the source -------------------------------------------

    void define_name(const Statement& st, const std::string& name)
    {
        // The checks form a chain, so a name gets at most one error and only an acceptable one
        // enters defined_names. Labels and constants share that set: "x:" and "x = 1" clash. The
        // caller keeps its statement either way.
        if (!is_symbol_name(name)) {
            error_at(st.file, st.line, "bad symbol name '" + name + "'");
        } else if (is_reserved_name(name)) {
            error_at(st.file, st.line, "'" + name + "' is a register or condition name, not a symbol");
        } else if (!defined_names.insert(name).second) {
            error_at(st.file, st.line, "symbol '" + name + "' defined twice");
        }
    }

    // An absolute name is tried alone. A relative one is tried beside the file that mentions it,
    // then in the include folders in their given order. The first readable match wins, and path is
    // set only on success.
    bool find_file(const std::string& name, int from_file, std::string& path)
    {
        std::vector<std::string> candidates;
        if (!name.empty() && name[0] == '/') candidates.push_back(name);
        else {
            candidates.push_back(folder_of(files[size_t(from_file)]) + name);
            for (const std::string& dir : options.include_dirs)
                candidates.push_back(dir.empty() || dir.back() == '/' ? dir + name : dir + "/" + name);
        }
        for (const std::string& c : candidates) {
            if (!is_readable_source(c)) continue; // before opening: opening a FIFO waits for a writer
            std::ifstream probe(c, std::ios::binary);
            if (probe) {
                path = c;
                return true;
            }
        }
        return false;
    }

    // Turns one file's text into statements. An .include calls back into this method before the
    // next line is read, so the included statements land exactly where the .include stood.
    void read_text(const std::string& text, int file, int depth)
    {
        std::istringstream in(text);
        std::string raw;
        for (int line_number = 1; std::getline(in, raw); ++line_number) {
            // getline removes only the newline, so a file with CRLF line ends leaves a carriage
            // return here.
            if (!raw.empty() && raw.back() == '\r') raw.pop_back();
            Statement st;
            st.file = file;
            st.line = line_number;
            std::string_view line = trim(strip_comment(raw));

            // Labels: "name:" at the start of the line, possibly several.
            for (;;) {
                size_t n = 0;
                while (n < line.size() && (std::isalnum(static_cast<unsigned char>(line[n])) || line[n] == '_' || line[n] == '.')) ++n;
                // Only a colon directly after the word makes it a label, so "a: b: NOP" yields a
                // and b and leaves NOP. The scan accepts a leading digit too, so "1x:" is reported
                // as a bad name and not taken for an instruction.
                if (n == 0 || n >= line.size() || line[n] != ':') break;
                const std::string name(line.substr(0, n));
                define_name(st, name);
                st.labels.push_back(name);
                line = trim(line.substr(n + 1));
            }
            if (line.empty()) {
                // Labels on a line of their own need a statement, since they get their address
                // when a pass reaches it.
                if (!st.labels.empty()) statements.push_back(st);
                continue;
            }

            size_t word_end = 0;
            while (word_end < line.size() && !std::isspace(static_cast<unsigned char>(line[word_end])) && line[word_end] != '=') ++word_end;
            const std::string_view word = line.substr(0, word_end);
            std::string_view rest = trim(line.substr(word_end));

            // The word scan also stops at '=', so "X=5" splits without spaces into X and 5. A
            // doubled '=' is not an assignment.
            if (!rest.empty() && rest[0] == '=' && (rest.size() == 1 || rest[1] != '=')) {
                st.kind = StatementKind::assignment;
                st.head = std::string(word);
                st.args = std::string(trim(rest.substr(1)));
                define_name(st, st.head);
            } else if (!word.empty() && word[0] == '.') {
                st.kind = StatementKind::directive;
                st.head = lower_case(word);
                st.args = std::string(rest);
                if (st.head == ".equ") {
                    // ".equ NAME, value" or ".equ NAME value"
                    std::string_view a = rest;
                    size_t n = 0;
                    while (n < a.size() && !std::isspace(static_cast<unsigned char>(a[n])) && a[n] != ',') ++n;
                    // From here .equ is the same kind of statement as "NAME = value", so the
                    // passes handle a single form.
                    st.kind = StatementKind::assignment;
                    st.head = std::string(a.substr(0, n));
                    a = trim(a.substr(n));
                    if (!a.empty() && a[0] == ',') a = trim(a.substr(1));
                    st.args = std::string(a);
                    if (st.head.empty() || st.args.empty()) {
                        error_at(file, line_number, ".equ needs a name and a value");
                        continue;
                    }
                    define_name(st, st.head);
                } else if (st.head == ".include") {
                    // Labels before .include go in first as a statement of their own, so they take
                    // the address where the included text begins. The .include itself leaves no
                    // statement.
                    if (!st.labels.empty()) {
                        Statement labels = st;
                        labels.kind = StatementKind::empty;
                        statements.push_back(labels);
                    }
                    include(st, depth);
                    continue;
                } else if (st.head == ".incbin") {
                    const auto args = split_at_commas(rest);
                    std::string name, why, path;
                    if (args.empty() || !parse_string(args[0], name, why)) {
                        error_at(file, line_number, ".incbin needs a \"file name\"");
                        continue;
                    }
                    // The bytes are read once and kept in the statement, so every pass sees the
                    // same data and length.
                    if (!find_file(name, file, path) || !read_whole_file(path, st.data)) {
                        error_at(file, line_number, "cannot open file '" + name + "'");
                        continue;
                    }
                    binaries.push_back(path);
                }
            } else {
                st.kind = StatementKind::instruction;
                st.head = std::string(word);
                st.args = std::string(rest);
            }
            statements.push_back(std::move(st));
        }
    }

    void include(const Statement& st, int depth)
    {
        std::string name, why, path, text;
        const auto args = split_at_commas(st.args);
        if (args.size() != 1 || !parse_string(args[0], name, why)) {
            error_at(st.file, st.line, ".include needs one \"file name\"");
            return;
        }
        // The main source has depth 0, so files can nest 16 levels below it. The limit is what
        // ends a file that includes itself.
        if (depth >= MAX_INCLUDE_DEPTH) {
            error_at(st.file, st.line, "includes nested too deeply (an include of itself?)");
            return;
        }
        if (!find_file(name, st.file, path) || !read_whole_file(path, text)) {
            error_at(st.file, st.line, "include file '" + name + "' not found");
            return;
        }
        // A file included twice gets two entries. The new index must exist before read_text runs,
        // because errors and nested includes look up the file name through it.
        files.push_back(path);
        read_text(text, int(files.size()) - 1, depth + 1);
    }

    // ---- evaluation ---------------------------------------------------

    ExprContext context(int64_t here)
    {
        ExprContext ctx;
        // The lookup reads the live table, which passes do not clear. A label already met in this
        // pass gives its new address, and one further on still gives that of the previous pass.
        // The lambda holds this, so a context must not outlive the assembler.
        ctx.lookup = [this](const std::string& name, int64_t& value) {
            const auto it = symbols.find(name);
            if (it == symbols.end()) return false;
            value = it->second;
            return true;
        };
        ctx.here = here;
        ctx.final_pass = final_pass;
        return ctx;
    }

    // A value in a range; unknown values (early passes) read as `fallback`.
    bool evaluate(std::string_view text, int64_t lo, int64_t hi, int64_t& out, const char* what, int64_t fallback = 0)
    {
        // On a false return out is left unchanged, so callers can keep a default in it.
        ExprValue v;
        std::string why;
        if (trim(text).empty()) {
            error(std::string("missing ") + what);
            return false;
        }
        if (evaluate_expression(trim(text), context(address), v, why) != ExprStatus::ok) {
            error(why);
            return false;
        }
        if (!v.known) {
            // A symbol still undefined in an early pass counts as success, and the range is not
            // checked.
            out = fallback;
            return true;
        }
        if (v.value < lo || v.value > hi) {
            error(std::string(what) + " " + std::to_string(v.value) + " out of range " + std::to_string(lo) + ".." + std::to_string(hi));
            return false;
        }
        out = v.value;
        return true;
    }

    // ---- output -------------------------------------------------------

    void emit(const std::vector<uint8_t>& bytes)
    {
        // Set even for no bytes, so a ".fill 0" ahead of .cartridge already counts as output.
        emitted = true;
        if (bytes.empty()) return;
        // A block may end exactly at the limit: two bytes fit at 0xFFFFFE but not at 0xFFFFFF.
        // Bytes that do not fit are dropped, yet the address still advances, so later labels keep
        // their distances.
        if (address < 0 || address + int64_t(bytes.size()) > ADDRESS_LIMIT) {
            error("code or data at " + hex6(address) + " runs past the 24-bit address space");
        } else if (final_pass) {
            chunks.push_back({uint32_t(address), bytes, current});
        }
        address += int64_t(bytes.size());
    }

    void set_address(int64_t a)
    {
        emitted = true;
        // Later moves leave the first one in place, because it decides where a plain image starts.
        if (!first_org) first_org = a;
        address = a;
    }

    // ---- statements ---------------------------------------------------

    void run_instruction(Statement& st)
    {
        std::vector<uint8_t> bytes;
        std::string why;
        // From pass 9 on, the last length is passed as a minimum. Without it, two instructions
        // whose sizes depend on each other could keep switching between short and long until the
        // passes run out.
        const size_t min_length = pass > GROW_ONLY_AFTER ? st.last_size : 0;
        const EncodeStatus status = encode_instruction(st.head, st.args, uint32_t(address), context(address), min_length, bytes, why);
        if (status != EncodeStatus::ok) {
            error(why);
            // Keep the layout of the last pass that could encode it.
            bytes.assign(st.last_size, 0);
            // The address moves without emit(), so these filler zeros never become a chunk.
            address += int64_t(bytes.size());
            return;
        }
        st.last_size = bytes.size();
        emit(bytes);
    }

    void run_data(const Statement& st, int width)
    {
        const auto args = split_at_commas(st.args);
        if (args.empty()) return error(st.head + " needs at least one value");
        std::vector<uint8_t> bytes;
        for (std::string_view a : args) {
            if (!a.empty() && a[0] == '"') {
                std::string text, why;
                if (width != 1) return error("strings belong in .db or .ascii");
                if (!parse_string(a, text, why)) return error(why);
                bytes.insert(bytes.end(), text.begin(), text.end());
                continue;
            }
            // Signed and unsigned readings are both accepted: .db takes -128 to 255 and .dw takes
            // -32768 to 65535.
            const int64_t lo = width == 4 ? INT32_MIN : -(int64_t(1) << (8 * width - 1));
            const int64_t hi = width == 4 ? int64_t(UINT32_MAX) : (int64_t(1) << (8 * width)) - 1;
            int64_t v = 0;
            // A bad value still takes up its width as zeros, so one mistake does not shift the
            // addresses after it.
            if (!evaluate(a, lo, hi, v, "value")) v = 0;
            // Lowest byte first: .dw 0x1234 places 34 12. The cast to unsigned makes the shift of
            // a negative value give its two's complement bytes.
            for (int i = 0; i < width; ++i) bytes.push_back(uint8_t(uint64_t(v) >> (8 * i)));
        }
        emit(bytes);
    }

    void run_strings(const Statement& st, bool terminated)
    {
        const auto args = split_at_commas(st.args);
        if (args.empty()) return error(st.head + " needs a \"string\"");
        std::vector<uint8_t> bytes;
        for (std::string_view a : args) {
            std::string text, why;
            if (!parse_string(a, text, why)) return error(why);
            bytes.insert(bytes.end(), text.begin(), text.end());
            // Each string gets its own zero: .asciz "a","b" places 61 00 62 00.
            if (terminated) bytes.push_back(0);
        }
        emit(bytes);
    }

    void run_directive(Statement& st)
    {
        const std::string& d = st.head;
        const auto args = split_at_commas(st.args);
        int64_t v = 0;
        // Reports stray arguments but does not stop, so the directive still takes effect and later
        // lines do not fail because of it.
        auto no_arguments = [&]() {
            if (!args.empty()) error(d + " takes no arguments");
        };
        // The header is reset at the start of a pass, so .cartridge must stand earlier in the
        // source than the directives that need it.
        auto needs_cartridge = [&]() {
            if (header.seen_cartridge) return true;
            error(d + " belongs to a cartridge: put .cartridge first");
            return false;
        };
        if (d == ".org") {
            if (args.size() != 1) return error(".org needs one address");
            // While the address is unknown the fallback is the current one, so an early pass stays
            // where it is instead of jumping to 0.
            if (evaluate(args[0], 0, ADDRESS_LIMIT - 1, v, "address", address)) set_address(v);
        } else if (d == ".db") {
            run_data(st, 1);
        } else if (d == ".dw") {
            run_data(st, 2);
        } else if (d == ".dl") {
            run_data(st, 4);
        } else if (d == ".ascii") {
            run_strings(st, false);
        } else if (d == ".asciz") {
            run_strings(st, true);
        } else if (d == ".fill") {
            if (args.empty() || args.size() > 2) return error(".fill needs a count and an optional byte value");
            int64_t count = 0, fill = 0;
            // A count that is not yet known reads as 0. Once it is known, the labels behind it
            // move, and the changed table calls for another pass.
            if (!evaluate(args[0], 0, ADDRESS_LIMIT, count, "count")) return;
            if (args.size() == 2 && !evaluate(args[1], -128, 255, fill, "fill value")) return;
            emit(std::vector<uint8_t>(size_t(count), uint8_t(fill)));
        } else if (d == ".align") {
            if (args.empty() || args.size() > 2) return error(".align needs a boundary and an optional byte value");
            int64_t boundary = 1, fill = 0;
            if (!evaluate(args[0], 1, ADDRESS_LIMIT, boundary, "boundary", 1)) return;
            if (args.size() == 2 && !evaluate(args[1], -128, 255, fill, "fill value")) return;
            // The outer remainder turns a full step into no padding. With boundary 16, address
            // 0x105 gives 16 - 5 = 11 bytes, while 0x110 gives 16 - 0, reduced to 0. The boundary
            // need not be a power of two.
            const int64_t pad = (boundary - address % boundary) % boundary;
            emit(std::vector<uint8_t>(size_t(pad), uint8_t(fill)));
        } else if (d == ".incbin") {
            int64_t offset = 0, length = int64_t(st.data.size());
            if (args.size() > 3) return error(".incbin takes a file name, an optional offset and length");
            if (args.size() >= 2 && !evaluate(args[1], 0, int64_t(st.data.size()), offset, "offset")) return;
            // The length is limited to what the offset leaves: a 100-byte file with offset 40
            // allows at most 60. This check must follow the offset's, or the copy below could run
            // past the data.
            if (args.size() == 3 && !evaluate(args[2], 0, int64_t(st.data.size()) - offset, length, "length")) return;
            if (args.size() < 3) length = int64_t(st.data.size()) - offset;
            emit(std::vector<uint8_t>(st.data.begin() + offset, st.data.begin() + offset + length));
        } else if (d == ".cartridge") {
            no_arguments();
            // set_address marks output as started, so a second .cartridge is refused here too.
            if (emitted) return error(".cartridge must come before any code, data or .org");
            header.seen_cartridge = true;
            header.statement = current;
            set_address(CARTRIDGE_BASE + CARTRIDGE_HEADER_SIZE);
        } else if (d == ".title") {
            std::string title, why;
            if (!needs_cartridge()) return;
            if (args.size() != 1 || !parse_string(args[0], title, why)) return error(".title needs one \"string\"");
            // The header has room for 12 characters; build_image pads a shorter title with spaces.
            if (title.size() > 12) return error("title \"" + title + "\" is longer than 12 characters");
            header.title = title;
        } else if (d == ".start") {
            if (!needs_cartridge()) return;
            if (args.size() != 1) return error(".start needs one address");
            if (evaluate(args[0], 0, UINT32_MAX, v, "start address")) header.start = v;
        } else if (d == ".catalogue") {
            if (!needs_cartridge()) return;
            if (args.size() != 1) return error(".catalogue needs one number");
            if (evaluate(args[0], 0, 0xFFFF, v, "catalogue number")) header.catalogue = v;
        } else if (d == ".subnumber") {
            if (!needs_cartridge()) return;
            if (args.size() != 1) return error(".subnumber needs one number");
            if (evaluate(args[0], 0, 0xFF, v, "sub-number")) header.subnumber = v;
        } else if (d == ".color" || d == ".colour" || d == ".mono") {
            if (!needs_cartridge()) return;
            no_arguments();
            header.color = d == ".mono" ? 0x00 : 0x10;
        } else {
            error("unknown directive '" + d + "'");
        }
    }

    void run_pass()
    {
        // Address, header and chunks start afresh. The symbols and each statement's last_size
        // carry over from the pass before, and they are what lets forward references settle.
        address = options.origin ? int64_t(*options.origin) : 0;
        emitted = false;
        first_org.reset();
        header = Header{};
        chunks.clear();
        for (current = 0; current < int(statements.size()); ++current) {
            Statement& st = statements[size_t(current)];
            for (const std::string& label : st.labels) {
                // Labels are set before their statement runs, so a label on an .org or .align line
                // has the address from before the move or padding.
                symbols[label] = address;
                label_names.insert(label);
            }
            switch (st.kind) {
            case StatementKind::empty: break;
            case StatementKind::instruction: run_instruction(st); break;
            case StatementKind::directive: run_directive(st); break;
            case StatementKind::assignment: {
                ExprValue v;
                std::string why;
                // A value that is still unknown is not stored, so whatever depends on it stays
                // unknown until a later pass.
                const ExprStatus status = evaluate_expression(trim(st.args), context(address), v, why);
                if (status != ExprStatus::ok) error(why);
                else if (v.known) symbols[st.head] = v.value;
                break;
            }
            }
        }
    }

    // ---- the image ----------------------------------------------------

    void chunk_error(const Chunk& c, const std::string& message)
    {
        // The passes are over by now and current no longer names the culprit, so the chunk's own
        // statement supplies both the position and the sort order.
        const Statement& s = statements[size_t(c.statement)];
        error_at(s.file, s.line, message, c.statement);
    }

    // Cartridge offset of a CPU address: the first window 0x200000-0x3FFFFF
    // holds offsets 0-0x1FFFFF, the second 0x800000-0x9FFFFF the rest.
    static int64_t cartridge_offset(uint32_t a)
    {
        if (a >= 0x200000 && a < 0x400000) return a - 0x200000;
        // The second window continues where the first ends: 0x800010 becomes offset 0x200010.
        if (a >= 0x800000 && a < 0xA00000) return a - 0x600000;
        return -1;
    }

    void build_image()
    {
        result.cartridge = header.seen_cartridge;
        std::vector<std::pair<int64_t, int64_t>> placed; // image ranges [start, end)
        std::vector<uint8_t> image;
        std::vector<bool> written;
        int64_t base = 0;
        if (header.seen_cartridge) {
            result.origin = CARTRIDGE_BASE;
            image.assign(CARTRIDGE_HEADER_SIZE, 0);
            // The header counts as written, so code placed over it is caught by the same overlap
            // test as everything else.
            written.assign(CARTRIDGE_HEADER_SIZE, true);
            std::copy(CARTRIDGE_LICENCE, CARTRIDGE_LICENCE + 28, image.begin());
            // Stored lowest byte first: a start of 0x200040 becomes 40 00 20 00.
            for (int i = 0; i < 4; ++i) image[0x1C + size_t(i)] = uint8_t(uint64_t(header.start) >> (8 * i));
            image[0x20] = uint8_t(header.catalogue);
            image[0x21] = uint8_t(header.catalogue >> 8);
            image[0x22] = uint8_t(header.subnumber);
            image[0x23] = header.color;
            for (size_t i = 0; i < 12; ++i) image[0x24 + i] = i < header.title.size() ? uint8_t(header.title[i]) : ' ';
        } else {
            // An origin from the options wins over the first .org, and with neither the image
            // starts at 0. Code placed at 0 ahead of an ".org 0x100" therefore lies below the
            // origin and is refused.
            base = options.origin ? int64_t(*options.origin) : first_org.value_or(0);
            result.origin = uint32_t(base);
        }
        for (const Chunk& c : chunks) {
            int64_t at = int64_t(c.address) - base;
            if (header.seen_cartridge) {
                at = cartridge_offset(c.address);
                // Both ends are mapped because a chunk can leave its window. Four bytes at
                // 0x3FFFFE start at offset 0x1FFFFE, but their last address, 0x400001, maps to -1.
                const int64_t last = cartridge_offset(uint32_t(c.address + c.bytes.size() - 1));
                if (at < 0 || last != at + int64_t(c.bytes.size()) - 1) {
                    chunk_error(c, "address " + hex6(c.address) + " is outside the cartridge (0x200000-0x3FFFFF, 0x800000-0x9FFFFF)");
                    continue;
                }
            } else if (at < 0) {
                chunk_error(c, "address " + hex6(c.address) + " is below the origin " + hex6(base));
                continue;
            }
            const size_t end = size_t(at) + c.bytes.size();
            // Chunks come in source order, not address order. A gap is filled with zeros but stays
            // marked as unwritten, so a later chunk may still fill it.
            if (end > image.size()) {
                image.resize(end, 0);
                written.resize(end, false);
            }
            // One occupied byte refuses the whole chunk, and the first such byte decides which
            // message is given.
            const auto clash = std::find(written.begin() + at, written.begin() + int64_t(end), true);
            if (clash != written.begin() + int64_t(end)) {
                const int64_t offset = clash - written.begin();
                if (header.seen_cartridge && offset < int64_t(CARTRIDGE_HEADER_SIZE))
                    chunk_error(c, "code or data at " + hex6(c.address) + " overlaps the cartridge header");
                else
                    chunk_error(c, "code or data at " + hex6(c.address) + " overlaps bytes placed before");
                continue;
            }
            std::copy(c.bytes.begin(), c.bytes.end(), image.begin() + at);
            std::fill(written.begin() + at, written.begin() + int64_t(end), true);
        }
        if (header.seen_cartridge && image.size() > CARTRIDGE_MAX_SIZE) {
            const Statement& s = statements[size_t(header.statement)];
            error_at(s.file, s.line, "cartridge image larger than 4 MiB", header.statement);
        }
        result.image = std::move(image);
    }

    void run()
    {
        // From here on error_at takes its order from current and no longer from the number of
        // statements.
        reading = false;
        // Passes until every label keeps its address, then a final pass that
        // reports errors and collects the bytes.
        std::unordered_map<std::string, int64_t> previous;
        bool settled = false;
        for (pass = 1; pass <= MAX_PASSES; ++pass) {
            run_pass();
            // An unchanged table means this pass worked with the addresses it also produced. The
            // first pass has no predecessor, and without the pass test a source with no symbols
            // would match the empty table at once.
            if (pass > 1 && symbols == previous) {
                settled = true;
                break;
            }
            previous = symbols;
        }
        // pass keeps its value from the loop, so the final run applies the same minimum-length
        // rule as the pass before it.
        final_pass = true;
        run_pass();
        if (!settled) error_at(0, 0, "addresses do not settle (forward references that change instruction sizes)", INT32_MAX);
        build_image();
        for (const auto& [name, value] : symbols) result.symbols[name] = value;
        // symbols also holds constants, so label_names picks out the labels, whose values are cut
        // to 24 bits.
        for (const std::string& name : label_names)
            if (symbols.count(name)) result.labels[name] = uint32_t(symbols.at(name)) & 0xFFFFFF;
        result.files = files;
        result.files.insert(result.files.end(), binaries.begin(), binaries.end());
        sort_errors();
        result.ok = result.errors.empty();
        // The image may be partly filled by now; clearing it keeps a failed assembly from handing
        // out bytes.
        if (!result.ok) result.image.clear();
    }
};

} // namespace

AssemblyResult assemble_source(const std::string& text, const std::string& file_name, const AssemblyOptions& options)
{
    Assembler a;
    a.options = options;
    // The name becomes file 0 before reading starts, since errors refer to it by index. It also
    // gives the folder for relative includes, but is not opened here.
    a.files.push_back(file_name);
    a.read_text(text, 0, 0);
    a.run();
    return std::move(a.result);
}

AssemblyResult assemble_file(const std::string& path, const AssemblyOptions& options)
{
    std::string text;
    if (!read_whole_file(path, text)) {
        AssemblyResult r;
        r.errors.push_back({path, 0, "cannot open source file"});
        return r;
    }
    return assemble_source(text, path, options);
}

bool assemble_line(const std::string& text, uint32_t address, std::vector<uint8_t>& out, std::string& error)
{
    const std::string_view line = trim(strip_comment(text));
    size_t n = 0;
    while (n < line.size() && !std::isspace(static_cast<unsigned char>(line[n]))) ++n;
    if (n == 0) {
        error = "no instruction";
        out.clear();
        return false;
    }
    // No lookup is set, so symbols count as undefined, and final_pass keeps its default of true,
    // which makes them errors. Only $ has a value, the given address.
    ExprContext ctx;
    ctx.here = address;
    // The first word goes to the encoder as the mnemonic, so labels and directives get no special
    // treatment here. A minimum length of 0 puts no floor under the size.
    return encode_instruction(line.substr(0, n), line.substr(n), address, ctx, 0, out, error) == EncodeStatus::ok;
}

std::string format_error(const AssemblyError& error)
{
    return error.file + ":" + std::to_string(error.line) + ": " + error.message;
}
