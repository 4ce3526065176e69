#include "writers/pdf_converter.h"

#include "engine/notifier.h"

#include <cstdio>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>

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

void saveLog(const std::string& path, const std::string& log, Notifier& notifier) {
    if (log.empty())
        return;
    std::ofstream out(std::filesystem::u8path(path), std::ios::binary | std::ios::trunc);
    if (!out) {
        notifier.message("Failed to create pdf error log file", "File error");
        return;
    }
    out << log;
}

} // namespace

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

void convertToPdf(const WriteContext& context, OutputPaths& paths, Notifier& notifier,
                  PdfLogs& logs) {
    // An empty path would make dlopen hand back the program itself.
    void* library =
        context.wkhtmltoxDLL.empty() ? nullptr : dlopen(context.wkhtmltoxDLL.c_str(), RTLD_NOW);
    if (!library) {
        notifier.message("Failed to load wkhtmltox dll", "DLL error");
        return;
    }
    Library wk{};
    if (!bindAll(library, wk)) {
        notifier.message("Failed to find a required function in wkhtmltox dll", "DLL error");
        dlclose(library);
        return;
    }

    wk.init(0);
    Handle global = wk.createGlobalSettings();
    wk.setGlobalSetting(global, "size.paperSize", paperSizeFor(context.handRecord).c_str());
    wk.setGlobalSetting(global, "orientation", "Portrait");
    wk.setGlobalSetting(global, "colorMode", "Color");
    paths.pdf = pdfPathFor(paths.html);
    wk.setGlobalSetting(global, "out", paths.pdf.c_str());
    wk.setGlobalSetting(global, "documentTitle", pdfTitleFor(context).c_str());

    Handle converter = wk.createConverter(global);
    Handle object = wk.createObjectSettings();
    wk.setObjectSetting(object, "page", paths.html.c_str());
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
    if (!converted)
        notifier.message(std::to_string(errorCode), "Pdf creation error");

    // The converter owns the settings handed to it: destroying it releases them too.
    if (converter) {
        wk.destroyConverter(converter);
    } else {
        wk.destroyObjectSettings(object);
        wk.destroyGlobalSettings(global);
    }
    wk.deinit();
    dlclose(library);

    saveLog(context.outputBase + "pdfErrors.txt", logs.errors, notifier);
    saveLog(context.outputBase + "pdfWarnings.txt", logs.warnings, notifier);
}

} // namespace kestrova
