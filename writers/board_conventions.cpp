// Board conventions: filled in by the writers work.
