// The C interface of the HTML-to-PDF library as the program calls it: opaque handles, settings
// by name and value text, and message callbacks. Our own declarations, kept to what we use.
#pragma once

extern "C" {

struct wkhtmltopdf_global_settings;
struct wkhtmltopdf_object_settings;
struct wkhtmltopdf_converter;

// Receives the converter and one message text, during convert.
typedef void (*wkhtmltopdf_str_callback)(wkhtmltopdf_converter* converter, const char* text);

int wkhtmltopdf_init(int use_graphics);
int wkhtmltopdf_deinit();
const char* wkhtmltopdf_version();

wkhtmltopdf_global_settings* wkhtmltopdf_create_global_settings();
void wkhtmltopdf_destroy_global_settings(wkhtmltopdf_global_settings* settings);
int wkhtmltopdf_set_global_setting(wkhtmltopdf_global_settings* settings, const char* name,
                                   const char* value);

wkhtmltopdf_object_settings* wkhtmltopdf_create_object_settings();
void wkhtmltopdf_destroy_object_settings(wkhtmltopdf_object_settings* settings);
int wkhtmltopdf_set_object_setting(wkhtmltopdf_object_settings* settings, const char* name,
                                   const char* value);

// The converter takes over the global settings, and each added object's settings.
wkhtmltopdf_converter* wkhtmltopdf_create_converter(wkhtmltopdf_global_settings* settings);
void wkhtmltopdf_destroy_converter(wkhtmltopdf_converter* converter);
void wkhtmltopdf_set_warning_callback(wkhtmltopdf_converter* converter,
                                      wkhtmltopdf_str_callback callback);
void wkhtmltopdf_set_error_callback(wkhtmltopdf_converter* converter,
                                    wkhtmltopdf_str_callback callback);
void wkhtmltopdf_add_object(wkhtmltopdf_converter* converter, wkhtmltopdf_object_settings* settings,
                            const char* data);
int wkhtmltopdf_convert(wkhtmltopdf_converter* converter);
int wkhtmltopdf_http_error_code(wkhtmltopdf_converter* converter);
}
