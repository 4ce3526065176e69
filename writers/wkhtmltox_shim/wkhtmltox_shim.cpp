// The HTML-to-PDF library for systems that ship wkhtmltopdf only as a program: the settings
// become the program's options, one conversion is one run of the program, and its "Warning:" and
// "Error:" lines reach the callbacks.
#include "pdf_title.h"
#include "run_program.h"
#include "wkhtmltox_api.h"

#include <map>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

#define KESTROVA_WK_EXPORT extern "C" __attribute__((visibility("default")))

struct wkhtmltopdf_global_settings {
    std::map<std::string, std::string> values;
};

struct wkhtmltopdf_object_settings {
    std::map<std::string, std::string> values;
};

struct wkhtmltopdf_converter {
    wkhtmltopdf_global_settings* global = nullptr;
    std::vector<wkhtmltopdf_object_settings*> objects;
    wkhtmltopdf_str_callback onWarning = nullptr;
    wkhtmltopdf_str_callback onError = nullptr;
    int httpErrorCode = 0;
};

namespace {

constexpr const char* kProgram = "/usr/bin/wkhtmltopdf";

// Every handle given out and not yet released, so that a second release of the same handle,
// or one already released with its converter, does no harm.
std::set<const void*>& liveHandles() {
    static std::set<const void*> handles;
    return handles;
}

template <typename T> bool release(T* handle) {
    if (!handle || liveHandles().erase(handle) == 0)
        return false;
    delete handle;
    return true;
}

// Setting name -> the program's option taking the value as its own argument.
const std::map<std::string, std::string>& globalValueOptions() {
    static const std::map<std::string, std::string> options = {
        {"size.paperSize", "--page-size"},
        {"size.width", "--page-width"},
        {"size.height", "--page-height"},
        {"orientation", "--orientation"},
        {"dpi", "--dpi"},
        {"imageDPI", "--image-dpi"},
        {"imageQuality", "--image-quality"},
        {"documentTitle", "--title"},
        {"margin.top", "--margin-top"},
        {"margin.bottom", "--margin-bottom"},
        {"margin.left", "--margin-left"},
        {"margin.right", "--margin-right"},
    };
    return options;
}

const std::map<std::string, std::string>& objectValueOptions() {
    static const std::map<std::string, std::string> options = {
        {"web.defaultEncoding", "--encoding"},
        {"web.minimumFontSize", "--minimum-font-size"},
        {"load.zoomFactor", "--zoom"},
        {"web.userStyleSheet", "--user-style-sheet"},
    };
    return options;
}

bool isTrue(const std::string& value) {
    return value == "true" || value == "1" || value == "yes";
}

// A relative path starting with "-" would read as an option.
std::string asArgument(const std::string& path) {
    return !path.empty() && path[0] == '-' ? "./" + path : path;
}

std::string valueOf(const std::map<std::string, std::string>& values, const std::string& name) {
    const auto it = values.find(name);
    return it == values.end() ? std::string() : it->second;
}

std::vector<std::string> commandLine(const wkhtmltopdf_converter& c) {
    std::vector<std::string> args = {kProgram, "--enable-local-file-access"};
    const auto& global = c.global->values;
    for (const auto& [name, value] : global) {
        const auto option = globalValueOptions().find(name);
        if (option != globalValueOptions().end()) {
            args.push_back(option->second);
            args.push_back(value);
        }
    }
    if (valueOf(global, "colorMode") == "Grayscale")
        args.emplace_back("--grayscale");
    for (const wkhtmltopdf_object_settings* object : c.objects) {
        const auto& values = object->values;
        // Page options follow the page they belong to.
        args.emplace_back("page");
        args.push_back(asArgument(valueOf(values, "page")));
        for (const auto& [name, value] : values) {
            const auto option = objectValueOptions().find(name);
            if (option != objectValueOptions().end()) {
                args.push_back(option->second);
                args.push_back(value);
            }
        }
        if (values.count("web.printMediaType"))
            args.emplace_back(isTrue(values.at("web.printMediaType")) ? "--print-media-type"
                                                                      : "--no-print-media-type");
        if (values.count("web.enableJavascript") && !isTrue(values.at("web.enableJavascript")))
            args.emplace_back("--disable-javascript");
        if (values.count("web.enableIntelligentShrinking") &&
            !isTrue(values.at("web.enableIntelligentShrinking")))
            args.emplace_back("--disable-smart-shrinking");
    }
    args.push_back(asArgument(valueOf(global, "out")));
    return args;
}

bool knownGlobal(const std::string& name) {
    return globalValueOptions().count(name) || name == "colorMode" || name == "out";
}

bool knownObject(const std::string& name) {
    return objectValueOptions().count(name) || name == "page" || name == "web.printMediaType" ||
           name == "web.enableJavascript" || name == "web.enableIntelligentShrinking";
}

struct FileStamp {
    bool exists = false;
    struct stat info {};
};

FileStamp stampOf(const std::string& path) {
    FileStamp s;
    s.exists = stat(path.c_str(), &s.info) == 0 && S_ISREG(s.info.st_mode);
    return s;
}

// The program reports success even when it could not open the output, so the file itself says
// whether this run wrote it.
bool written(const FileStamp& before, const FileStamp& after) {
    if (!after.exists || after.info.st_size == 0)
        return false;
    return !before.exists || before.info.st_ino != after.info.st_ino ||
           before.info.st_mtim.tv_sec != after.info.st_mtim.tv_sec ||
           before.info.st_mtim.tv_nsec != after.info.st_mtim.tv_nsec ||
           before.info.st_size != after.info.st_size;
}

// "... with network status code 3 and http status code 404 - ..." -> 404.
int httpCodeIn(std::string_view line) {
    static constexpr std::string_view kMark = "http status code ";
    const auto at = line.find(kMark);
    if (at == std::string_view::npos)
        return 0;
    int code = 0;
    for (size_t i = at + kMark.size(); i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i)
        code = code * 10 + (line[i] - '0');
    return code;
}

void report(wkhtmltopdf_converter* c, wkhtmltopdf_str_callback callback, std::string_view text) {
    if (callback) {
        const std::string message(text);
        callback(c, message.c_str());
    }
}

} // namespace

KESTROVA_WK_EXPORT int wkhtmltopdf_init(int) {
    return 1;
}

KESTROVA_WK_EXPORT int wkhtmltopdf_deinit() {
    return 1;
}

KESTROVA_WK_EXPORT const char* wkhtmltopdf_version() {
    return "0.12.6 (through /usr/bin/wkhtmltopdf)";
}

KESTROVA_WK_EXPORT wkhtmltopdf_global_settings* wkhtmltopdf_create_global_settings() {
    auto* settings = new wkhtmltopdf_global_settings;
    liveHandles().insert(settings);
    return settings;
}

KESTROVA_WK_EXPORT void wkhtmltopdf_destroy_global_settings(wkhtmltopdf_global_settings* s) {
    release(s);
}

KESTROVA_WK_EXPORT int wkhtmltopdf_set_global_setting(wkhtmltopdf_global_settings* s,
                                                      const char* name, const char* value) {
    if (!s || !name || !value || !liveHandles().count(s) || !knownGlobal(name))
        return 0;
    s->values[name] = value;
    return 1;
}

KESTROVA_WK_EXPORT wkhtmltopdf_object_settings* wkhtmltopdf_create_object_settings() {
    auto* settings = new wkhtmltopdf_object_settings;
    liveHandles().insert(settings);
    return settings;
}

KESTROVA_WK_EXPORT void wkhtmltopdf_destroy_object_settings(wkhtmltopdf_object_settings* s) {
    release(s);
}

KESTROVA_WK_EXPORT int wkhtmltopdf_set_object_setting(wkhtmltopdf_object_settings* s,
                                                      const char* name, const char* value) {
    if (!s || !name || !value || !liveHandles().count(s) || !knownObject(name))
        return 0;
    s->values[name] = value;
    return 1;
}

KESTROVA_WK_EXPORT wkhtmltopdf_converter*
wkhtmltopdf_create_converter(wkhtmltopdf_global_settings* settings) {
    if (!settings || !liveHandles().count(settings))
        return nullptr;
    auto* converter = new wkhtmltopdf_converter;
    converter->global = settings;
    liveHandles().insert(converter);
    return converter;
}

KESTROVA_WK_EXPORT void wkhtmltopdf_destroy_converter(wkhtmltopdf_converter* c) {
    if (!c || !liveHandles().count(c))
        return;
    for (wkhtmltopdf_object_settings* object : c->objects)
        release(object);
    release(c->global);
    release(c);
}

KESTROVA_WK_EXPORT void wkhtmltopdf_set_warning_callback(wkhtmltopdf_converter* c,
                                                         wkhtmltopdf_str_callback callback) {
    if (c && liveHandles().count(c))
        c->onWarning = callback;
}

KESTROVA_WK_EXPORT void wkhtmltopdf_set_error_callback(wkhtmltopdf_converter* c,
                                                       wkhtmltopdf_str_callback callback) {
    if (c && liveHandles().count(c))
        c->onError = callback;
}

KESTROVA_WK_EXPORT void wkhtmltopdf_add_object(wkhtmltopdf_converter* c,
                                               wkhtmltopdf_object_settings* settings,
                                               const char* data) {
    if (!c || !settings || !liveHandles().count(c) || !liveHandles().count(settings))
        return;
    // Pages are read from their files; an in-memory page cannot reach the program.
    if (data)
        settings->values["page"].clear();
    c->objects.push_back(settings);
}

KESTROVA_WK_EXPORT int wkhtmltopdf_convert(wkhtmltopdf_converter* c) {
    if (!c || !liveHandles().count(c))
        return 0;
    c->httpErrorCode = 0;
    const std::string out = valueOf(c->global->values, "out");
    if (out.empty() || c->objects.empty()) {
        report(c, c->onError, "No output file or no page to convert");
        return 0;
    }
    const FileStamp before = stampOf(out);
    bool failed = false;
    const int status = kestrova::wk::runProgram(
        commandLine(*c), {"QT_QPA_PLATFORM=offscreen"}, [&](std::string_view line) {
            static constexpr std::string_view kWarning = "Warning: ";
            static constexpr std::string_view kError = "Error: ";
            if (line.substr(0, kWarning.size()) == kWarning) {
                report(c, c->onWarning, line.substr(kWarning.size()));
            } else if (line.substr(0, kError.size()) == kError) {
                failed = true;
                if (const int code = httpCodeIn(line); code != 0)
                    c->httpErrorCode = code;
                report(c, c->onError, line.substr(kError.size()));
            } else if (line.substr(0, 15) == "Exit with code ") {
                report(c, c->onError, line);
            }
        });
    if (status < 0) {
        report(c, c->onError, std::string("Could not run ") + kProgram);
        return 0;
    }
    if (status != 0 || failed)
        return 0;
    if (!written(before, stampOf(out))) {
        report(c, c->onError, "Could not write " + out);
        return 0;
    }
    const std::string title = valueOf(c->global->values, "documentTitle");
    if (!title.empty() && !kestrova::wk::setPdfTitle(out, title))
        report(c, c->onWarning, "Could not set the title of " + out);
    return 1;
}

#ifndef KESTROVA_WK_WITHOUT_HTTP_ERROR_CODE
KESTROVA_WK_EXPORT int wkhtmltopdf_http_error_code(wkhtmltopdf_converter* c) {
    return c && liveHandles().count(c) ? c->httpErrorCode : 0;
}
#endif
