// Deal store file: filled in by the store work.
