#include "engine/scene/scene_json.h"

#include <algorithm>
#include <vector>

namespace eng::scene {

namespace {

/// Follows the parser's events to know where it is, so that too deep a nesting can be reported
/// with its JSON pointer (the parser itself is not recursive; nlohmann's copy and dump are).
class DepthGuard {
public:
    DepthGuard(const SourceText& src, int maxDepth) : src_(src), maxDepth_(maxDepth) {}

    bool operator()(int depth, Json::parse_event_t event, Json& parsed) {
        using E = Json::parse_event_t;
        switch (event) {
            case E::object_start:
            case E::array_start:
                if (depth >= maxDepth_) tooDeep();
                stack_.push_back({event == E::array_start, 0, {}});
                break;
            case E::key:
                if (parsed.is_string()) stack_.back().key = parsed.get_ref<const std::string&>();
                break;
            case E::object_end:
            case E::array_end:
                stack_.pop_back();
                advance();
                break;
            case E::value:
                advance();
                break;
        }
        return true;
    }

private:
    struct Frame {
        bool array;
        size_t index;
        std::string key;
    };
    void advance() {
        if (!stack_.empty() && stack_.back().array) ++stack_.back().index;
    }
    [[noreturn]] void tooDeep() const {
        std::string ptr;
        for (const Frame& f : stack_) {
            if (f.array) ptr += "/" + std::to_string(f.index);
            else appendPointerKey(ptr, f.key);
        }
        throw DataException({src_.label, ptr.empty() ? "/" : ptr,
                             "nested deeper than " + std::to_string(maxDepth_) + " levels"});
    }

    const SourceText& src_;
    int maxDepth_;
    std::vector<Frame> stack_;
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
        DepthGuard guard(src, limits.maxJsonDepth);
        doc.root = Json::parse(src.text.begin(), src.text.end(), std::ref(guard), true, true);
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
