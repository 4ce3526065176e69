/* Answers like the converter library's version function, with a text longer than the About
   box shows: "é" is two bytes, so a cut by bytes would split it. */
const char* wkhtmltopdf_version(void) {
    return "0.12.6 fixture \xC3\xA9 "
           "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz0123456789";
}
