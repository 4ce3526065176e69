#include "writers/pdf_converter.h"

#include "engine/leftovers.h"
#include "engine/safe_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace kestrova {
namespace {

// The library's C interface as we call it; the handles stay opaque.
using Handle = void*;
using StrCallback = void (*)(Handle converter, const char* text);
using InitFn = int (*)(int useGraphics);
using CreateFn = Handle (*)();
using SetFn = int (*)(Handle settings, const char* name, const char* value);
using CreateConverterFn = Handle (*)(Handle globalSettings);
using AddObjectFn = void (*)(Handle converter, Handle objectSettings, const char* data);
using ConverterFn = int (*)(Handle converter);
using DestroyFn = void (*)(Handle);
using DeinitFn = int (*)();
using SetCallbackFn = void (*)(Handle converter, StrCallback callback);

struct Library {
    InitFn init;
    CreateFn createGlobalSettings;
    SetFn setGlobalSetting;
    CreateConverterFn createConverter;
    CreateFn createObjectSettings;
    SetFn setObjectSetting;
    AddObjectFn addObject;
    ConverterFn convert;
    ConverterFn httpErrorCode;
    DestroyFn destroyConverter;
    DestroyFn destroyObjectSettings;
    DestroyFn destroyGlobalSettings;
    DeinitFn deinit;
    SetCallbackFn setErrorCallback;
    SetCallbackFn setWarningCallback;
};

// dlsym gives a data pointer; the function's type is the one we declared above.
template <typename Fn> bool bind(void* library, const char* name, Fn& fn) {
    void* symbol = dlsym(library, name);
    fn = reinterpret_cast<Fn>(symbol);
    return symbol != nullptr;
}

bool bindAll(void* h, Library& l) {
    return bind(h, "wkhtmltopdf_init", l.init) &&
           bind(h, "wkhtmltopdf_create_global_settings", l.createGlobalSettings) &&
           bind(h, "wkhtmltopdf_set_global_setting", l.setGlobalSetting) &&
           bind(h, "wkhtmltopdf_create_converter", l.createConverter) &&
           bind(h, "wkhtmltopdf_create_object_settings", l.createObjectSettings) &&
           bind(h, "wkhtmltopdf_set_object_setting", l.setObjectSetting) &&
           bind(h, "wkhtmltopdf_add_object", l.addObject) &&
           bind(h, "wkhtmltopdf_convert", l.convert) &&
           bind(h, "wkhtmltopdf_http_error_code", l.httpErrorCode) &&
           bind(h, "wkhtmltopdf_destroy_converter", l.destroyConverter) &&
           bind(h, "wkhtmltopdf_destroy_object_settings", l.destroyObjectSettings) &&
           bind(h, "wkhtmltopdf_destroy_global_settings", l.destroyGlobalSettings) &&
           bind(h, "wkhtmltopdf_deinit", l.deinit) &&
           bind(h, "wkhtmltopdf_set_error_callback", l.setErrorCallback) &&
           bind(h, "wkhtmltopdf_set_warning_callback", l.setWarningCallback);
}

// The callbacks carry no user pointer, so the logs of the conversion in progress are found here;
// conversions run one at a time on the writing thread.
PdfLogs* activeLogs = nullptr;

void onError(Handle, const char* text) {
    if (activeLogs && text)
        activeLogs->errors.append(text).append("\r\n");
}

void onWarning(Handle, const char* text) {
    if (activeLogs && text)
        activeLogs->warnings.append(text).append("\r\n");
}

void saveLog(const std::string& path, const std::string& log, Outcome& outcome) {
    if (log.empty())
        return;
    if (!replaceFile(path, log, FileAccess::Shared))
        outcome.fail("Failed to create pdf error log file\n" + path + ": " + reasonText(errno),
                     "File error");
}

// Flushes the converted file to disk and renames it into place; false with errno on failure.
bool publishPdf(const std::string& temp, const std::string& pdfPath) {
    const int fd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    if (!synced) {
        errno = error;
        return false;
    }
    return ::rename(temp.c_str(), pdfPath.c_str()) == 0;
}

} // namespace

std::string makeTempPdf(const std::string& pdfPath) {
    const std::filesystem::path folder = std::filesystem::u8path(pdfPath).parent_path();
    // The owner's id in the name, as in the safe save's: a later start removes the file if this
    // run never could.
    std::string name = (folder.empty() ? std::filesystem::path(".") : folder).string() + "/" +
                       ownedNamePrefix(kReplacementTempPrefix) + "XXXXXX" +
                       std::string(kOwnedPdfSuffix);
    const int fd = ::mkstemps(name.data(), static_cast<int>(kOwnedPdfSuffix.size()));
    if (fd < 0)
        return {};
    ::close(fd);
    return name;
}

PdfLogs& programPdfLogs() {
    static PdfLogs logs;
    return logs;
}

std::string paperSizeFor(const HandRecordOptions& options) {
    return options.paper == "Letter" ? "Letter" : "A4";
}

std::string pdfTitleFor(const WriteContext& context) {
    const RunDate& d = context.date;
    char date[32];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", d.year, d.month, d.day);
    return context.event.empty() ? std::string(date) : context.event + " " + date;
}

std::string pdfPathFor(const std::string& pagePath) {
    const auto dot = pagePath.rfind('.');
    if (dot == std::string::npos)
        return pagePath + ".pdf";
    return pagePath.substr(0, dot + 1) + "pdf";
}

Outcome convertToPdf(const WriteContext& context, OutputPaths& paths, PdfLogs& logs) {
    Outcome outcome;
    // An empty path would make dlopen hand back the program itself.
    void* library =
        context.wkhtmltoxDLL.empty() ? nullptr : dlopen(context.wkhtmltoxDLL.c_str(), RTLD_NOW);
    if (!library) {
        outcome.fail("Failed to load wkhtmltox dll", "DLL error");
        return outcome;
    }
    Library wk{};
    if (!bindAll(library, wk)) {
        outcome.fail("Failed to find a required function in wkhtmltox dll", "DLL error");
        dlclose(library);
        return outcome;
    }

    const std::string pdfPath = pdfPathFor(paths[OutputFormatId::Html]);
    outcome.file = pdfPath;
    // The button follows the file: until a whole new PDF is in place there is none to open.
    paths[OutputFormatId::Pdf].clear();
    const std::string temp = makeTempPdf(pdfPath);
    if (temp.empty()) {
        outcome.fail("Failed to create PDF file\n" + pdfPath + ": " + reasonText(errno),
                     "File error");
        dlclose(library);
        return outcome;
    }

    wk.init(0);
    Handle global = wk.createGlobalSettings();
    wk.setGlobalSetting(global, "size.paperSize", paperSizeFor(context.handRecord).c_str());
    wk.setGlobalSetting(global, "orientation", "Portrait");
    wk.setGlobalSetting(global, "colorMode", "Color");
    wk.setGlobalSetting(global, "out", temp.c_str());
    wk.setGlobalSetting(global, "documentTitle", pdfTitleFor(context).c_str());

    Handle converter = wk.createConverter(global);
    Handle object = wk.createObjectSettings();
    wk.setObjectSetting(object, "page", paths[OutputFormatId::Html].c_str());
    wk.setObjectSetting(object, "web.printMediaType", "true");
    if (converter) {
        wk.setErrorCallback(converter, onError);
        wk.setWarningCallback(converter, onWarning);
    }

    logs.errors.clear();
    logs.warnings.clear();
    activeLogs = &logs;
    bool converted = false;
    int errorCode = 0;
    if (converter) {
        wk.addObject(converter, object, nullptr);
        converted = wk.convert(converter) == 1;
        if (!converted)
            errorCode = wk.httpErrorCode(converter);
    }
    activeLogs = nullptr;

    // The converter owns the settings handed to it: destroying it releases them too.
    if (converter) {
        wk.destroyConverter(converter);
    } else {
        wk.destroyObjectSettings(object);
        wk.destroyGlobalSettings(global);
    }
    wk.deinit();
    dlclose(library);

    if (!converted) {
        ::unlink(temp.c_str());
        // The code alone says little; the library's first error says what went wrong.
        const std::string first = logs.errors.substr(0, logs.errors.find("\r\n"));
        outcome.fail(std::to_string(errorCode) + "\n" + pdfPath + (first.empty() ? "" : ": ") +
                         first,
                     "Pdf creation error");
    } else if (!publishPdf(temp, pdfPath)) {
        const int error = errno;
        ::unlink(temp.c_str());
        outcome.fail("Failed to write PDF file\n" + pdfPath + ": " + reasonText(error),
                     "File error");
    } else {
        paths[OutputFormatId::Pdf] = pdfPath;
    }

    saveLog(context.outputBase + "pdfErrors.txt", logs.errors, outcome);
    saveLog(context.outputBase + "pdfWarnings.txt", logs.warnings, outcome);
    return outcome;
}

} // namespace kestrova
