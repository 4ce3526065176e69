/* A software camera for the device tests: a GStreamer device provider that lists one video
 * source, "Kestrova test camera", whose element is a live test pattern. The multimedia toolkit
 * finds cameras through GStreamer's device monitor, so with this plugin on GST_PLUGIN_PATH the
 * program's real camera adapter opens, previews and snaps it as it would a web camera.
 *
 * The picture is noise, as a sensor gives it, so that a snapshot deals; colour bars along the
 * top and a black square in the bottom left corner show which way up a snapshot is. */
#include <gst/gst.h>

#define TEST_CAMERA_CAPS "video/x-raw,format=YUY2,width=320,height=240,framerate=15/1"

static const char* const kPipeline =
    "compositor name=mix sink_2::ypos=224 ! capsfilter caps=\"" TEST_CAMERA_CAPS "\" "
    "videotestsrc pattern=snow is-live=true ! video/x-raw,width=320,height=240,framerate=15/1 "
    "! mix.sink_0 "
    "videotestsrc pattern=smpte is-live=true ! video/x-raw,width=320,height=40,framerate=15/1 "
    "! mix.sink_1 "
    "videotestsrc pattern=black is-live=true ! video/x-raw,width=16,height=16,framerate=15/1 "
    "! mix.sink_2";

typedef struct {
    GstDevice parent;
} KestrovaTestCamera;

typedef struct {
    GstDeviceClass parent_class;
} KestrovaTestCameraClass;

G_DEFINE_TYPE(KestrovaTestCamera, kestrova_test_camera, GST_TYPE_DEVICE)

static GstElement* create_element(GstDevice* device, const gchar* name) {
    (void)device;
    GError* error = NULL;
    GstElement* bin = gst_parse_bin_from_description(kPipeline, TRUE, &error);
    if (!bin) {
        g_warning("test camera: %s", error ? error->message : "no pipeline");
        g_clear_error(&error);
        return NULL;
    }
    if (name)
        gst_element_set_name(bin, name);
    return bin;
}

static void kestrova_test_camera_class_init(KestrovaTestCameraClass* klass) {
    GST_DEVICE_CLASS(klass)->create_element = create_element;
}

static void kestrova_test_camera_init(KestrovaTestCamera* camera) {
    (void)camera;
}

typedef struct {
    GstDeviceProvider parent;
} KestrovaTestCameraProvider;

typedef struct {
    GstDeviceProviderClass parent_class;
} KestrovaTestCameraProviderClass;

G_DEFINE_TYPE(KestrovaTestCameraProvider, kestrova_test_camera_provider, GST_TYPE_DEVICE_PROVIDER)

static GList* probe(GstDeviceProvider* provider) {
    (void)provider;
    GstCaps* caps = gst_caps_from_string(TEST_CAMERA_CAPS);
    GstStructure* properties =
        gst_structure_new("properties", "device.path", G_TYPE_STRING, "kestrova-test-camera", NULL);
    GstDevice* camera =
        g_object_new(kestrova_test_camera_get_type(), "display-name", "Kestrova test camera",
                     "device-class", "Video/Source", "caps", caps, "properties", properties, NULL);
    gst_caps_unref(caps);
    gst_structure_free(properties);
    return g_list_append(NULL, camera);
}

static void kestrova_test_camera_provider_class_init(KestrovaTestCameraProviderClass* klass) {
    GstDeviceProviderClass* provider = GST_DEVICE_PROVIDER_CLASS(klass);
    provider->probe = probe;
    gst_device_provider_class_set_static_metadata(provider, "Kestrova test camera", "Source/Video",
                                                  "A live test pattern camera",
                                                  "Kestrova developers");
}

static void kestrova_test_camera_provider_init(KestrovaTestCameraProvider* provider) {
    (void)provider;
}

static gboolean plugin_init(GstPlugin* plugin) {
    return gst_device_provider_register(plugin, "kestrovatestcamera", GST_RANK_PRIMARY,
                                        kestrova_test_camera_provider_get_type());
}

#define PACKAGE "kestrova"
GST_PLUGIN_DEFINE(GST_VERSION_MAJOR, GST_VERSION_MINOR, kestrovatestcamera,
                  "Kestrova's software camera for tests", plugin_init, "0.30", "unknown", PACKAGE,
                  "https://localhost/kestrova")
