/*
 * Measures nesting with a flat scan, without recursion, so that text past the limit never reaches
 * the recursive parser. The scan only counts brackets outside strings and does not judge whether
 * the text is valid; that is left to the parser.
 */
#include "platform/core/bounded_json.h"

namespace engine {

int JsonNestingDepth(std::string_view text, int limit) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;  // the escaped character cannot end the string
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With limit 2, the text "[[[" returns -1 at the third bracket and the rest is not
            // read.
            if (++depth > limit) return -1;
            if (depth > deepest) deepest = depth;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

nlohmann::json ParseBoundedJson(std::string_view text, int maxDepth, bool* tooDeep) {
    const bool deep = JsonNestingDepth(text, maxDepth) < 0;
    if (tooDeep != nullptr) *tooDeep = deep;
    if (deep) return nlohmann::json(nlohmann::json::value_t::discarded);
    // The last argument turns exceptions off, so malformed text also comes back as a discarded
    // value.
    return nlohmann::json::parse(text, nullptr, false);
}

}  // namespace engine
