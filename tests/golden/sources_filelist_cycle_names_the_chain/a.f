top.v
-F sub/b.f
