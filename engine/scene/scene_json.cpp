#include "engine/scene/scene_json.h"

#include <algorithm>
#include <vector>

namespace eng::scene {

namespace {

/// Builds the document from the parser's events while keeping the nesting depth and the path
/// to the current value, so that too deep a nesting is refused with its JSON pointer before it
/// is built (nlohmann's copy and dump are recursive), and a hostile file of millions of values
/// is refused early. Everything is done once per event: parsing stays linear in the input.
class GuardedBuilder {
public:
    using Dom = nlohmann::detail::json_sax_dom_parser<Json>;

    GuardedBuilder(const SourceText& src, const LoadLimits& limits, Json& root)
        : src_(src), limits_(limits), dom_(root, true) {}

    bool null() { return value() && dom_.null(); }
    bool boolean(bool b) { return value() && dom_.boolean(b); }
    bool number_integer(Json::number_integer_t n) { return value() && dom_.number_integer(n); }
    bool number_unsigned(Json::number_unsigned_t n) { return value() && dom_.number_unsigned(n); }
    bool number_float(Json::number_float_t n, const Json::string_t& s) { return value() && dom_.number_float(n, s); }
    bool string(Json::string_t& s) { return value() && dom_.string(s); }
    bool binary(Json::binary_t& b) { return value() && dom_.binary(b); }
    bool start_object(std::size_t n) { return open(false) && dom_.start_object(n); }
    bool start_array(std::size_t n) { return open(true) && dom_.start_array(n); }
    bool key(Json::string_t& k) {
        stack_.back().key = k;
        return dom_.key(k);
    }
    bool end_object() {
        stack_.pop_back();
        return dom_.end_object();
    }
    bool end_array() {
        stack_.pop_back();
        return dom_.end_array();
    }
    // A template like the builder's own: it throws the error as the parser made it, not sliced.
    template <class Error>
    bool parse_error(std::size_t position, const std::string& token, const Error& e) {
        return dom_.parse_error(position, token, e);
    }

private:
    struct Frame {
        bool array;
        size_t next = 0;  // index the next element of an array gets
        std::string key;
    };

    // Every value, containers included, counts once; an array element also moves the index on.
    bool value() {
        if (!stack_.empty() && stack_.back().array) ++stack_.back().next;
        if (++values_ > limits_.maxJsonValues) fail("holds more than " + std::to_string(limits_.maxJsonValues) + " values");
        return true;
    }
    bool open(bool array) {
        value();
        if (static_cast<int>(stack_.size()) >= limits_.maxJsonDepth)
            fail("nested deeper than " + std::to_string(limits_.maxJsonDepth) + " levels");
        stack_.push_back({array, 0, {}});
        return true;
    }
    [[noreturn]] void fail(std::string message) const {
        std::string ptr;
        for (const Frame& f : stack_) {
            if (f.array) ptr += "/" + std::to_string(f.next > 0 ? f.next - 1 : 0);
            else appendPointerKey(ptr, f.key);
        }
        throw DataException({src_.label, ptr.empty() ? "/" : ptr, std::move(message)});
    }

    const SourceText& src_;
    const LoadLimits& limits_;
    Dom dom_;
    std::vector<Frame> stack_;
    size_t values_ = 0;
};

/// "line L, column C" of a byte offset (nlohmann counts the byte after the bad one).
std::string lineAndColumn(std::string_view text, size_t byte) {
    const size_t end = std::min(byte > 0 ? byte - 1 : 0, text.size());
    size_t line = 1, column = 1;
    for (size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

/// nlohmann's message without its "[json.exception...] parse error at line 1, column 2: " prefix.
std::string parseMessage(const char* what) {
    std::string_view m(what);
    if (auto pos = m.find("column "); pos != std::string_view::npos)
        if (auto colon = m.find(": ", pos); colon != std::string_view::npos) return std::string(m.substr(colon + 2));
    if (auto close = m.find("] "); close != std::string_view::npos) return std::string(m.substr(close + 2));
    return std::string(m);
}

}  // namespace

SourceDoc parseDoc(const SourceText& src, const LoadLimits& limits) {
    if (src.text.size() > limits.maxFileBytes)
        throw DataException({src.label, "/", "larger than " + std::to_string(limits.maxFileBytes >> 20) + " MiB"});
    SourceDoc doc;
    doc.label = src.label;
    try {
        GuardedBuilder builder(src, limits, doc.root);
        Json::sax_parse(src.text.begin(), src.text.end(), &builder, nlohmann::detail::input_format_t::json, true, true);
    } catch (const Json::parse_error& e) {
        throw DataException({src.label, lineAndColumn(src.text, e.byte), parseMessage(e.what())});
    } catch (const Json::exception& e) {
        // Numbers out of range and the like.
        throw DataException({src.label, "/", parseMessage(e.what())});
    }
    return doc;
}

void appendPointerKey(std::string& out, std::string_view key) {
    out += '/';
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
}

std::string Where::pointer() const {
    std::vector<const Where*> chain;
    for (const Where* w = this; w && w->up_; w = w->up_) chain.push_back(w);
    if (chain.empty()) return "/";
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if ((*it)->index_ > 0) out += "/" + std::to_string((*it)->index_ - 1);
        else appendPointerKey(out, (*it)->key_);
    }
    return out;
}

void Where::fail(std::string message) const { throw DataException({doc_->label, pointer(), std::move(message)}); }

namespace {
bool findBelow(const Json& node, const Json* target, std::string& out) {
    if (&node == target) return true;
    const size_t mark = out.size();
    if (node.is_object()) {
        for (auto it = node.begin(); it != node.end(); ++it) {
            appendPointerKey(out, it.key());
            if (findBelow(*it, target, out)) return true;
            out.resize(mark);
        }
    } else if (node.is_array()) {
        for (size_t i = 0; i < node.size(); ++i) {
            out += "/" + std::to_string(i);
            if (findBelow(node[i], target, out)) return true;
            out.resize(mark);
        }
    }
    return false;
}
}  // namespace

std::string pointerBelow(const Json& root, const Json* target) {
    std::string out;
    return findBelow(root, target, out) ? out : std::string();
}

}  // namespace eng::scene
