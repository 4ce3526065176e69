// Entropy file: filled in by the entropy file work.
