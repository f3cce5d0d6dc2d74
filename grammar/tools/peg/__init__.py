"""The grammar compiler's parts: model, reader, analyses, byte_rules, generator (pegc.py runs them)."""
